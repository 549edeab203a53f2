#pragma once
// Pieces the win views share: the shading, the window with its picture fill,
// the cup with its rays, the buttons on "Images/Win/button-win.png" and texts.
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/Text.h"
#include "engine/widget/Button.h"

namespace View::Win::parts {

struct Window {
    double cx, cy, w, h, top, bottom, left;
    engine::display::Ptr rect;
};

// The shading over the whole screen; it keeps touches from the play screen.
void shading(const engine::display::GroupPtr& parent);
// 90 % of the content area, corner radius 10, filled with the win background.
Window window(const engine::display::GroupPtr& parent);
// The cup of height h with the tinted rays behind it, centred at (x, y).
void cupWithRays(const engine::display::GroupPtr& parent, double x, double y, double h);
// The tinted rays without an item and, over them, a still cup of height h,
// both centred at (x, y).
void stillCupOverRays(const engine::display::GroupPtr& parent, double x, double y, double h);
std::shared_ptr<engine::display::TextObject> text(const engine::display::GroupPtr& parent, const std::string& s,
                                                  bool bold, double size, double width = 0,
                                                  const std::string& align = "left");
// A soft dark copy under a white text, so white words stay legible on the
// light window (placed after the text has its place and turn).
void shadowUnder(const std::shared_ptr<engine::display::TextObject>& t);
// A 128 x 32 button on the given images with a label.
std::shared_ptr<engine::widget::Button> button(const engine::display::GroupPtr& parent, const std::string& id,
                                               const std::string& label, double x, double y, double labelSize,
                                               engine::display::Color labelColor, engine::widget::ButtonListener fn,
                                               const std::string& file = "Images/Win/button-win.png",
                                               const std::string& overFile = "");

}  // namespace View::Win::parts
