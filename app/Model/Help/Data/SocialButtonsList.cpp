/*
 * Builds the help buttons inside a runtime service and hands out a reference to that one list; its
 * four entries share a single sheet object.
 */
#include "Model/Help/Data/SocialButtonsList.h"

#include "Assets/Atlas/Share.h"
#include "engine/core/Runtime.h"

namespace SocialButtonsList {
namespace {

struct List {
    std::vector<Button> buttons;
    List() {
        const auto& d = Assets::Atlas::Share();
        auto sheet = d.newImageSheet();
        // A name the atlas doesn't know gives frame 0 instead of an error.
        auto frame = [&](const char* name) { return d.getFrameIndex(name).value_or(0); };
        buttons = {{ID_BUTTONS.ID_WHATS_APP, "Images/button_whatsapp-default.png", sheet, frame("whatsapp")},
                   {ID_BUTTONS.ID_VK, "Images/button_vk-default.png", sheet, frame("vk")},
                   {ID_BUTTONS.ID_TWITER, "Images/button_twiter-default.png", sheet, frame("twitter")},
                   {ID_BUTTONS.ID_MORE, "Images/button_more-default.png", sheet, frame("more")}};
    }
};

}  // namespace

// The reference points into the service object, so copy the list if it must outlive the service.
const std::vector<Button>& BUTTONS_LIST() { return engine::runtime().service<List>().buttons; }

}  // namespace SocialButtonsList
