#pragma once
// The logic of the account deletion overlay: consent, confirmation, the delete
// request and, once the server confirms, the wipe of the account on the device.
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"

namespace DeleteAccountPresenter {

// What the presenter needs of its overlay. It may outlive the overlay's scene:
// a late reply still alerts and leads home.
class IView {
public:
    virtual ~IView() = default;
    virtual void close(const std::string& effect, double time) = 0;
    virtual void goBack() = 0;
    virtual void showDeleteMessageOk(bool hadAppleId) = 0;
    virtual void showDeleteMessageFail(const std::string& reason) = 0;
};

void init(std::shared_ptr<IView> view, const engine::scene::SceneEvent& event);
bool onBackTouch(const engine::display::TouchEvent& event);
// `isOn`: the checkbox's state after the press; no target, no change.
void onCheckboxTouch(bool hasTarget, bool isOn);
bool onDeleteRequestTouch(const engine::display::TouchEvent& event);
void onDeleteRequestOK(const engine::native::AlertEvent& event);
void onDeleteReply(const engine::net::NetworkEvent& event);

// The account's traces on the device: the stored player, the counters and the
// Apple id, every "save_v2" under the documents directory and the progress
// columns of the catalogue. A step that fails is journaled and the rest run.
void wipe();

bool consent();
// A delete request is on its way; a second "Да" sends nothing until it answers.
bool pending();

}  // namespace DeleteAccountPresenter
