#pragma once
// The help screen's presenter: a stuck player picks how to ask for the
// answer of one clue (a text or a picture), each button one network.
#include <memory>
#include <string>
#include <vector>

#include "Model/Help/Data/SocialButtonsList.h"
#include "View/Help/IView.h"
#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

namespace HelpPresenter {

// event.params: {question, questionWord, isImage}.
void create(const std::shared_ptr<View::Help::IView>& view, const engine::scene::SceneEvent& event);
void show(const engine::scene::SceneEvent& event);
// The no-network request for the clue, with the store link.
std::string getMessageUrl();
const std::vector<SocialButtonsList::Button>& getSocialButtonList();
// A released touch on a button: WhatsApp (when installed), VK, Twitter, or the share sheet.
bool onTapSocialButton(const engine::display::TouchEvent& event, const std::string& buttonId);

}  // namespace HelpPresenter
