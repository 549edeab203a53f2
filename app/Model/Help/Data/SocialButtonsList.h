#pragma once
// The buttons of the help screen: one per way of asking for help, each with
// its picture and its frame of the Share sheet.
#include <string>
#include <vector>

#include "engine/display/Image.h"

namespace SocialButtonsList {

struct Ids {
    const char* ID_WHATS_APP = "btn_Whatsapp";
    const char* ID_VK = "btn_VK";
    const char* ID_TWITER = "btn_Twiter";
    const char* ID_MORE = "btn_More";
};
inline constexpr Ids ID_BUTTONS{};

struct Button {
    std::string id;
    std::string filename;
    engine::display::SheetPtr sheet;
    int frame = 0;
};

// WhatsApp, VK, Twitter, more, in this order; the sheet is made once per run.
const std::vector<Button>& BUTTONS_LIST();

}  // namespace SocialButtonsList
