#pragma once
// Fits the grid's group to the screen, hands it to the pinch zoom, and turns
// the header's and the keyboard's heights into the zoom's pan margins, so the
// grid moves only as far as the free band between them asks.
#include <optional>

#include "Libs/Zoom.h"
#include "engine/display/DisplayObject.h"

namespace View::Scanword::Grid::ZoomGridBordersController {

struct Bounds {
    double width = 0, height = 0;
};
struct Borders {
    std::optional<double> top, bottom, left, right;
};

// 1 when the group fits the bounds, else the bound over the group's side that
// overflows more.
double fitScale(const engine::display::Group& group, const Bounds& bounds);
void activateZoom(const engine::display::GroupPtr& group, Zoom::Listener listener, const Bounds& bounds);
// The bottom margin also keeps clear of the device's bottom safe-area inset.
void setZoomBorder(const engine::display::GroupPtr& group, const std::optional<Borders>& margins = std::nullopt);
// The four margins setZoomBorder would set, from the group as it is now.
Zoom::Margins computeMargins(const engine::display::Group& group, const Borders& margins);

}  // namespace View::Scanword::Grid::ZoomGridBordersController
