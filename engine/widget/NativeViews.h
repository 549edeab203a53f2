#pragma once
// What the phone itself would draw over the app, for the window run and for
// screenshots: the top native alert as a centred dialog that takes taps and
// answers the alert, native text fields as boxes with their text or
// placeholder, and a shown rewarded video as a full-screen advert with its
// countdown.
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/native/Native.h"

namespace engine::widget {

// Registers the drawers and puts the alert and advert views on top of the
// stage of the current runtime (again after a runtime reset). Safe to repeat.
void installNativeViews();

// Where the parts of an alert dialog lie, in content units.
struct AlertLayout {
    display::Rect box, title, message;
    std::vector<display::Rect> buttons;  // one per button, in order
    bool stacked = false;                // three buttons stand one above the other
};
AlertLayout alertLayout(const native::Alert& alert);

// The view that draws the top alert; it takes every touch while an alert is
// open, and a release on the button it went down on answers the alert.
class AlertView : public display::DisplayObject {
public:
    AlertView() : DisplayObject(Kind::Custom) {}
    bool hitTest(double, double) const override;
    int pressedButton() const { return pressed_; }

private:
    friend void installNativeViews();
    bool onTouch(const display::TouchEvent& e);
    int pressed_ = 0;  // from 1; 0 none
    native::AlertId pressedAlert_ = 0;
};

// The full-screen advert of a shown rewarded video; its close cross closes it.
class AdView : public display::DisplayObject {
public:
    AdView() : DisplayObject(Kind::Custom) {}
    bool hitTest(double, double) const override;
    static display::Rect closeBox();
};

}  // namespace engine::widget
