#pragma once
// The app's side-menu rows: which rows each platform lists, the look the app
// gives the slide-out menu, and what each row does when it is pressed.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace SidebarGeneral {

using engine::Value;

// The owner's listener: called with null before every row action (true blocks
// the action) and with {menuId = "WHEEL"} for the wheel row.
using Listener = std::function<bool(const Value& event)>;

struct Row {
    std::string icon;   // a frame of the side-menu sheet, "" for none
    std::string label;
    std::string style;  // "light" or "dark"
};

// The rows of the current platform, top to bottom (none off Android and iOS).
std::vector<Row> rows();
// The row and line colours of a style.
Value rowOptions(const std::string& style);
// The caller's options with the app's look added (sheet, colours, logo, maxText).
Value lookOptions(const Value& callerOptions);

// What the rows need of the menu they sit in.
struct Menu {
    std::function<void()> hide;    // slide closed
    std::function<void()> onHide;  // out of sight at once, no slide
    std::function<void(const Row&, const Value& rowOptions)> addRow;
};

// Builds the menu with the look options and this module's row handler, keeps
// the listener and adds the platform's rows. The menu is made by the factory
// given (the slide-out side menu's own newSidebar in the app).
using MenuFactory = std::function<Menu(const Value& options, std::function<bool(const Value&)> handler)>;
Menu newSidebar(Listener listener, const Value& options, const MenuFactory& factory);

// The row handler: every event the menu sends ({phase, target = the row's
// parameters {label, ...}}). Answers false.
bool onRowEvent(const Value& event);

// The privacy-policy page (the setting PRIVACY_POLICY_URL).
std::string privacyPolicyUrl();

}  // namespace SidebarGeneral
