#pragma once
// The ready-made switch in three styles: "onOff" (a slider), "checkbox" and
// "radio", drawn from two sheet frames when a sheet is given. A release on the
// switch changes its state (a radio only switches on, and switches off the
// other radios of its parent group); then onPress and onRelease hear the event
// with the new state already set. onEvent hears every phase. A touch that turns
// into a drag of the enclosing scroll view changes nothing.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/Image.h"
#include "engine/widget/Button.h"
#include "engine/widget/Common.h"

namespace engine::widget {

struct SwitchOptions {
    std::string id;
    Placement at;
    std::string style = "onOff";  // "onOff", "checkbox", "radio"
    double width = 0, height = 0;  // 0: the style's own size (or the frame's)
    bool initialSwitchState = false;
    display::SheetPtr sheet;
    int frameOn = 0, frameOff = 0;
    ButtonListener onPress, onRelease, onEvent;
};

struct SetStateOptions {
    bool isOn = false;
    bool isAnimated = false;
    std::function<void()> onComplete;
};

class Switch : public display::Group {
public:
    explicit Switch(const SwitchOptions& o);

    bool isOn() const { return on_; }
    const std::string& style() const { return opts_.style; }
    // Sets the state from code: no listener runs (onComplete does, after the
    // slide of an animated onOff switch, else at once). A radio set on switches
    // the other radios of its parent group off, as a release does.
    void setState(const SetStateOptions& s);

    double width() const override { return w_; }
    double height() const override { return h_; }
    display::Rect localBounds() const override { return {-w_ / 2, -h_ / 2, w_ / 2, h_ / 2}; }

private:
    friend std::shared_ptr<Switch> newSwitch(const GroupPtr&, const SwitchOptions&);
    void build();
    void show(bool animated, std::function<void()> onComplete);
    bool onTouch(const TouchEvent& e);
    void report(const ButtonListener& fn, const TouchEvent& e);
    void excludeOthers();  // radios of one group exclude each other

    SwitchOptions opts_;
    double w_ = 0, h_ = 0;
    bool on_ = false, tracking_ = false;
    display::Ptr onView_, offView_, knob_, mark_;
};

std::shared_ptr<Switch> newSwitch(const GroupPtr& parent, const SwitchOptions& options);

}  // namespace engine::widget
