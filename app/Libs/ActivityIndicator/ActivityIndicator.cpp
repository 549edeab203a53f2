/*
 * Shows a panel with a turning image until stop() is called or the time-out fires. create() leaves
 * it hidden; start() shows it, begins the rotation and arms a timer, and stop() undoes all three.
 * After destroy() there is no view left, so start() and moveTo() do nothing.
 */
#include "Libs/ActivityIndicator/ActivityIndicator.h"

#include "engine/display/Screen.h"
#include "engine/display/Transition.h"
#include "engine/native/Native.h"

namespace d = engine::display;
namespace tr = engine::display::transition;

std::shared_ptr<ActivityIndicator> ActivityIndicator::create(const Options& o) {
    auto a = std::make_shared<ActivityIndicator>();
    a->view = d::newGroup();
    double side = 0.8 * d::screen().safeActualContentWidth();
    auto back = d::newRoundedRect(a->view, 0, 0, side, side, side * 0.05);
    back->setFillColor(1, 1, 1, 1);
    back->alpha = 0.9;
    a->circle = d::newImage(a->view, kActivityIndicatorImage);
    const auto& c = o.indicatorColor;
    // The coefficients form a diagonal matrix with no bias, so each channel of the image is
    // multiplied by the matching channel of indicatorColor.
    a->circle->effect = d::Effect{
        "filter.colorMatrix",
        engine::Value::object({{"coefficients", engine::Value::array({c.r, 0, 0, 0, 0, c.g, 0, 0, 0, 0, c.b, 0, 0, 0, 0, c.a})},
                               {"bias", engine::Value::array({0, 0, 0, 0})}})};
    a->view->isVisible = false;
    // The option is in seconds and the field in milliseconds: 5 becomes 5000.
    a->timeout = o.timeout ? *o.timeout * 1000 : 30000;
    return a;
}

// The timer callback holds a raw pointer to this object, so the timer must not outlive it.
ActivityIndicator::~ActivityIndicator() {
    if (timer_) engine::runtime().cancelTimer(timer_);
}

void ActivityIndicator::moveTo(double x, double y) {
    if (!view) return;
    view->x = x;
    view->y = y;
}

void ActivityIndicator::spin() {
    if (!spinning_ || !circle) return;
    circle->rotation = 0;
    auto p = tr::params({{"rotation", 359}}, 1500, "outExpo");
    p.iterations = 0;
    tr::to(circle, p);
}

void ActivityIndicator::start() {
    if (!view) return;
    view->isVisible = true;
    spinning_ = true;
    spin();
    // A repeated start() drops the earlier timer, so the time-out counts from the latest call.
    if (timer_) engine::runtime().cancelTimer(timer_);
    std::weak_ptr<d::DisplayObject> weak = view;
    ActivityIndicator* self = this;
    timer_ = engine::runtime().performWithDelay(
        timeout,
        [self, weak](const engine::TimerEvent&) {
            if (weak.expired()) return;
            // The id is cleared first so that stop() does not try to cancel the timer that is just
            // firing.
            self->timer_ = 0;
            self->stop();
            engine::native::showAlert("Ошибка", "Не удалось получить комментарии к сканворду", {"Ок"});
        },
        1, view.get());
}

void ActivityIndicator::stop() {
    if (view) view->isVisible = false;
    spinning_ = false;
    if (circle) tr::cancel(circle);
    if (timer_) engine::runtime().cancelTimer(timer_);
    timer_ = 0;
}

void ActivityIndicator::destroy() {
    // This must come first, because stop() needs the circle to cancel its transition.
    stop();
    if (view) view->removeSelf();
    view.reset();
    circle.reset();
}
