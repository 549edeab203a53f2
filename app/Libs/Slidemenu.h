#pragma once
// The app's one slide-out side menu: a panel about two thirds of the screen
// wide that waits beyond the left edge and slides in over a dark shading, on
// show or when dragged out from the left edge. It lives on the top layer for
// the life of the app and forwards its touches to one listener.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/system/Paths.h"
#include "engine/widget/TableView.h"

namespace Assets::Atlas {
class SheetDescriptor;
}

namespace Slidemenu {

class Handle;

// What the menu sends to its listener: a touch of the edge strip, a row touch
// (row set, its parameters in params), or the end of a slide-out (isContainer).
struct Event {
    std::string phase;  // "began", "moved", "ended", "cancelled"; "" for the container
    engine::display::TouchEvent touch;
    engine::widget::TableRow* row = nullptr;
    engine::Value params;  // the row's {label, image, background, offset_y, font, align, offset_x, fontColor}
    bool isContainer = false;
    Handle* sidebar = nullptr;
};
using Listener = std::function<void(const Event&)>;

struct Options {
    double top = 0;  // required
    engine::display::SheetPtr SHEET;
    const Assets::Atlas::SheetDescriptor* INFO = nullptr;
    engine::display::Color COLOR_SEPARATOR_HIDE{0, 0, 0, 0};
    engine::display::Color COLOR_BACKGROUND{0, 0, 0, 1};
    std::optional<engine::display::Color> COLOR_BACKGROUND_LIST;  // default COLOR_BACKGROUND
    engine::display::Color COLOR_TEXT_DEFAULT{0, 0, 0, 1};
    engine::display::Color COLOR_ROW{0, 0, 0, 0};
    engine::display::Color COLOR_BACKGROUND_SHADING{0, 0, 0, 0.75};
    std::string BACKGRAUND_TRANSPARENT;
    std::string BACKGRAUND_IMAGE;
    std::string logoFileName;                 // an image name ...
    engine::display::Ptr logoObject;          // ... or a ready display object
    std::string logoFileNameImage;
    double IMAGE_HEIGHT = 128;
    double SCALA_W = 1;
    double TEXT_SIZE = 18;
    double TEXT_OFFSET_Y = 0;
    double SLIDEBAR_RATIO = 1;
    std::string maxText;
    std::string SLIDEMENU_BUTTON;
    std::string SLIDEMENU_BORDER;
    bool VERSION_ENABLE = false;
    std::string VERSION_POSITION = "left|top";
    engine::display::Color VERSION_COLOR{0, 0, 0, 1};
};

// Row options; addRow fills the defaults into the table it is given.
struct RowOptions {
    std::optional<double> rowHeight;  // 48
    std::optional<engine::display::Color> rowColor, color_over, lineColor, fontColor;
    std::optional<std::string> backgraund;
    double offset_y = 0, offset_x = 0;
    std::string font = engine::display::kSystemFont;
    std::string align = "left";
};

constexpr double SIDEBAR_W_FOR_START_MOVE = 20;
constexpr double kRowHeight = 48;
constexpr double kLabelInset = 40;
constexpr double kAvatarRadius = 22.4;

// The handle newSidebar answers: the operations act on the one shared menu; a
// listener set on the handle stays on the handle.
class Handle {
public:
    void show();
    void hide();
    void onHide();
    void setIsSlideMenu(bool on);
    void setListener(Listener fn) { listener = std::move(fn); }
    void destroy();
    std::string getStatus() const;
    Listener listener;   // the handle's own (the rows module keeps its owner's here)
    engine::Value fields;
};

std::shared_ptr<Handle> newSidebar(Listener listener, const Options& options);
void addRow(const std::optional<std::string>& image, const std::string& label, RowOptions& options);
void show();
void hide();
void onHide();
std::string getStatus();
void setIsSlideMenu(bool on);
// Replaces the menu's listener.
void setListener(Listener fn);
void setAvatar(const std::string& fileName, std::optional<engine::system::BaseDir> dir);
void destroy();
void setSidebarWidth(const std::string& text);

// The menu's parts, for the screens' layout and for tests.
double width();
engine::display::GroupPtr container();
engine::display::Ptr shading();
engine::display::Ptr touchRect();
std::shared_ptr<engine::widget::TableView> tableView();
double logoHeight();

}  // namespace Slidemenu
