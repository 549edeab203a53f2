#pragma once
// One friends-list row: a white panel with the friend's picture circle, the
// name on two lines and the "Пригласить" button.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Touch.h"
#include "engine/system/Paths.h"

namespace Friend {

using Listener = std::function<bool(const engine::display::TouchEvent&)>;

struct Options {
    engine::display::GroupPtr parent;
    double x = 0, y = 0, width = 0, height = 0;
    engine::Value data;  // {id, first_name, last_name}
    Listener listener;   // the invite button's touches; may be empty
};

struct Row {
    engine::display::Ptr panel;
    std::shared_ptr<engine::display::CircleObject> photo;
    engine::display::Ptr userName;
    engine::display::Ptr button;  // null once the invitation went out
    engine::Value data;
};
using RowPtr = std::shared_ptr<Row>;

// Raises "field 'parent' is required" (likewise width, height, data) on a
// missing option.
RowPtr create(const Options& options);
// Shows the picture in the circle when the file exists and decodes; a file
// that does not decode leaves the grey circle. False when nothing changed.
bool setAvatar(const RowPtr& row, const std::string& file, engine::system::BaseDir base);

}  // namespace Friend
