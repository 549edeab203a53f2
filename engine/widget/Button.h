#pragma once
// The ready-made push button: two image files, two sheet frames or a drawn
// shape for its resting and pressed looks, with an optional label. It reports
// the touch phases "began", "moved", "ended" and "cancelled" to onEvent, the
// press to onPress and a release on the button to onRelease; each event's
// target is the button.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/widget/Common.h"

namespace engine::widget {

using ButtonListener = std::function<bool(const TouchEvent&)>;

struct ButtonOptions {
    std::string id;
    Placement at;
    double width = 0, height = 0;  // 0: the image's or the frame's own size

    // Image files (the over file falls back to the default file).
    std::string defaultFile, overFile;
    display::BaseDir baseDir = display::BaseDir::Resource;
    // Sheet frames (1-based; the over frame falls back to the default frame).
    display::SheetPtr sheet;
    int defaultFrame = 0, overFrame = 0;
    // A drawn shape when no image is given: "rect" or "roundedRect".
    std::string shape = "rect";
    double cornerRadius = 0;
    StateColors fillColor{{1, 1, 1, 1}, {0.8, 0.8, 0.8, 1}};
    StateColors strokeColor{{0, 0, 0, 0}, {0, 0, 0, 0}};
    double strokeWidth = 0;

    std::string label;
    std::string font = display::kSystemFont;
    double fontSize = 14;
    StateColors labelColor{{0, 0, 0, 1}, {0, 0, 0, 0.5}};
    std::string labelAlign = "center";  // "left", "center", "right"
    double labelXOffset = 0, labelYOffset = 0;

    bool isEnabled = true;
    ButtonListener onPress, onRelease, onEvent;
};

class Button : public display::Group {
public:
    explicit Button(const ButtonOptions& o);

    void setLabel(const std::string& text);
    std::string getLabel() const;
    // A disabled button takes touches (nothing under it reacts) but reports none.
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Whether the pressed look shows.
    bool isOver() const { return over_; }

    double width() const override { return w_; }
    double height() const override { return h_; }
    display::Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }

    const display::Ptr& defaultView() const { return default_; }
    const display::Ptr& overView() const { return overView_; }
    const std::shared_ptr<display::TextObject>& labelText() const { return label_; }

private:
    friend std::shared_ptr<Button> newButton(const GroupPtr&, const ButtonOptions&);
    void build();
    bool onTouch(const TouchEvent& e);
    void showOver(bool on);
    void placeLabel();
    void report(const ButtonListener& fn, const TouchEvent& e);

    ButtonOptions opts_;
    double w_ = 0, h_ = 0;
    display::Ptr default_, overView_;
    std::shared_ptr<display::TextObject> label_;
    bool enabled_ = true, over_ = false, tracking_ = false;
    int finger_ = 0;
};

std::shared_ptr<Button> newButton(const GroupPtr& parent, const ButtonOptions& options);

}  // namespace engine::widget
