#pragma once
// The app's side-menu rows: which rows each platform lists, the look the app
// gives the slide-out menu, and what each row does when it is pressed.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Libs/Slidemenu.h"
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
Slidemenu::RowOptions rowOptions(const std::string& style);
// The caller's options with the app's look set (sheet, colours, logo, maxText).
Slidemenu::Options lookOptions(Slidemenu::Options callerOptions);

// Builds the side menu with the app's look and this module's row handler as
// its listener, keeps the owner's listener and adds the platform's rows. The
// home feed passes {top = 0, VERSION_POSITION = "left|bottom"}.
std::shared_ptr<Slidemenu::Handle> newSidebar(Listener listener, const Slidemenu::Options& options);

// The row handler: every event the menu sends. Acts on a row released
// without a drag; the strip's events and the slide-out's end pass by.
void onRowEvent(const Slidemenu::Event& event);

// The privacy-policy page (the setting PRIVACY_POLICY_URL).
std::string privacyPolicyUrl();

}  // namespace SidebarGeneral
