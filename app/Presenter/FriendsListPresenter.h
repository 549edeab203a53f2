#pragma once
// The friends list's presenter: asks VK for the friends, loads their
// pictures one at a time and grants a hint for each invitation sent.
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/display/Touch.h"
#include "engine/scene/Scene.h"

namespace FriendsListPresenter {

class IView {
public:
    virtual ~IView() = default;
    virtual void updateFriendsList(const engine::Value& records) = 0;
    virtual void updateAvatar(const engine::Value& id, const std::string& file) = 0;
    virtual void close(const std::string& effect, double time) = 0;
};

// The view is held weakly: answers after the overlay is gone reach nobody.
void init(const std::shared_ptr<IView>& view);
void show(const engine::scene::SceneEvent& event);
void hide(const engine::scene::SceneEvent& event);
bool onInvite(const engine::display::TouchEvent& event);
bool onBack(const engine::display::TouchEvent& event);

void onFriendsListReply(const engine::Value& reply);
// The 1-based position of the picture chain.
int avatarPosition();

}  // namespace FriendsListPresenter
