#pragma once
// Pieces the ready-made controls share: placement options and colours per look.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/display/DisplayObject.h"
#include "engine/display/Fonts.h"

namespace engine::widget {

using display::Color;
using display::GroupPtr;
using display::TouchEvent;

// Where a control goes: its centre (x, y), or its top-left corner when left/top
// are given (either one alone overrides that axis).
struct Placement {
    double x = 0, y = 0;
    std::optional<double> left, top;
    // The centre for a control of w x h.
    std::pair<double, double> centre(double w, double h) const {
        return {left ? *left + w / 2 : x, top ? *top + h / 2 : y};
    }
};

// Moves a control of w x h to where `at` says and inserts it into parent.
template <typename T>
std::shared_ptr<T> placeAt(const GroupPtr& parent, std::shared_ptr<T> control, const Placement& at, double w,
                           double h) {
    auto [cx, cy] = at.centre(w, h);
    control->x = cx;
    control->y = cy;
    return display::place(parent, std::move(control));
}

// A colour for the resting and the pressed look.
struct StateColors {
    Color normal{0, 0, 0, 1};
    Color over{0, 0, 0, 1};
    static StateColors same(Color c) { return {c, c}; }
};

// How far a finger moves before a press inside a scroll view turns into a drag.
inline constexpr double kDragThreshold = 10;

class ScrollView;
// The scroll view that holds obj, if any (nearest first).
ScrollView* enclosingScrollView(const display::DisplayObject* obj);

// Whether a content point lies on obj's bounds on the stage.
bool isWithin(const display::DisplayObject& obj, double contentX, double contentY);

}  // namespace engine::widget
