/*
 * Builds one friend row from its options and later swaps the grey circle for a picture. The parts
 * are added straight to the parent group, with sizes and gaps mostly derived from the row height,
 * and the returned row keeps pointers to them for later changes.
 */
#include "View/FriendsList/Views/Friend.h"

#include "Model/Font.h"
#include "engine/core/Error.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/widget/Button.h"

namespace Friend {

namespace display = engine::display;
namespace widget = engine::widget;

namespace {

// A missing or non-text name becomes an empty string, so the label still has its two lines.
std::string part(const engine::Value& data, const char* key) {
    const engine::Value& v = data.get(key);
    return v.isText() ? v.asText() : "";
}

}  // namespace

RowPtr create(const Options& o) {
    if (!o.parent) throw engine::Error("field 'parent' is required");
    // Written as a negated comparison so that NaN is refused along with zero and negatives.
    if (!(o.width > 0)) throw engine::Error("field 'width' is required");
    if (!(o.height > 0)) throw engine::Error("field 'height' is required");
    if (!o.data.isObject()) throw engine::Error("field 'data' is required");
    const double w = o.width, h = o.height;
    auto row = std::make_shared<Row>();
    row->data = o.data;

    auto panel = display::newRoundedRect(o.parent, o.x, o.y, w, h, 0.2 * h);
    panel->setFillColor(1, 1, 1);
    row->panel = panel;

    const double r = h / 2.8;
    // With h = 56 the radius is 20 and the circle's left edge lies 11.2 inside the panel.
    row->photo = display::newCircle(o.parent, o.x - w / 2 + 0.2 * h + r, o.y, r);
    row->photo->setFillColor(0.85, 0.85, 0.85);

    display::TextOptions to;
    to.text = part(o.data, "first_name") + "\n" + part(o.data, "last_name");
    to.font = std::string(Font::REGULAR);
    to.fontSize = 16;
    auto name = display::newText(o.parent, to);
    name->anchorX = 0;
    name->x = 1.2 * h;
    name->y = o.y;
    name->setFillColor(0.25, 0.25, 0.25);
    row->userName = name;

    widget::ButtonOptions bo;
    bo.shape = "roundedRect";
    bo.height = 0.6 * h;
    // With h = 50 the button is 30 high and 75 wide, has a corner radius of 3.75 and ends 10
    // before the panel's right edge.
    bo.width = 2.5 * bo.height;
    bo.cornerRadius = 0.05 * bo.width;
    bo.at.x = o.x + w / 2 - 0.2 * h - bo.width / 2;
    bo.at.y = o.y;
    bo.label = "Пригласить";
    bo.font = std::string(Font::REGULAR);
    bo.fontSize = 13;
    bo.fillColor = {{0.2, 0.45, 0.85, 1}, {0.2, 0.7, 0.3, 1}};
    bo.labelColor = widget::StateColors::same({1, 1, 1, 1});
    if (o.listener) bo.onEvent = o.listener;
    auto button = widget::newButton(o.parent, bo);
    // The list gives every row the same listener, so the id kept on the button is what ties it to
    // a friend.
    button->fields = engine::Value::object({{"user_id", o.data.get("id")}});
    row->button = button;
    return row;
}

bool setAvatar(const RowPtr& row, const std::string& file, engine::system::BaseDir base) {
    if (!row) throw engine::Error("bad argument #1 to 'setAvatar' (table expected, got no value)");
    if (file.empty()) throw engine::Error("bad argument #2 to 'setAvatar' (string expected, got no value)");
    // A circle without a parent has left the display; a late picture is then ignored, whereas bad
    // arguments raise an error.
    if (!row->photo || !row->photo->parent()) return false;
    if (!display::imageExists(file, base)) return false;
    display::Paint p;
    p.kind = display::Paint::Kind::Image;
    p.color = {1, 1, 1, 1};
    p.file = engine::system::pathForFile(file, base);
    row->photo->fill = p;
    return true;
}

}  // namespace Friend
