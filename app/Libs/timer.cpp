/*
 * Builds a display of hours, minutes and seconds and counts it down on a one-second engine timer.
 * create lays out the texts, shows the starting value and starts the timer; a tick redraws through
 * show, lowers secondsRemaining and tells the listener.
 */
#include "Libs/timer.h"

#include <cstdio>

namespace timer {
namespace {

namespace display = engine::display;

std::string twoDigits(int64_t n) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(n));
    return buf;
}

void show(Countdown& c) {
    int64_t s = c.secondsRemaining < 0 ? 0 : c.secondsRemaining;
    // 3725 seconds give 01, 02 and 05.
    c.hour->setText(twoDigits(s / 3600));
    c.minute->setText(twoDigits(s / 60 % 60));
    c.second->setText(twoDigits(s % 60));
}

}  // namespace

void Countdown::cancelTimer() {
    // Zero means no timer, so a second call does nothing.
    if (handleTimer) engine::runtime().cancelTimer(handleTimer);
    handleTimer = 0;
}

std::shared_ptr<Countdown> create(const display::GroupPtr& parent, const Options& o) {
    auto c = std::make_shared<Countdown>();
    c->group = display::newGroup(parent);
    c->secondsRemaining = o.seconds;
    c->listener = o.listener;

    double x = 0;
    // Reads x by reference, so the loop must advance x before placing the next text.
    auto place = [&](const std::string& text, const std::string& font, double size) {
        display::TextOptions t;
        t.text = text;
        t.font = font;
        t.fontSize = size;
        auto obj = display::newText(c->group, t);
        obj->anchorX = 0;
        obj->anchorY = 1;
        obj->x = x;
        obj->y = 0;
        obj->setFillColor(o.color.r, o.color.g, o.color.b, o.color.a);
        return obj;
    };
    const std::string labelFont = o.fontText.value_or(o.fontNum);
    std::shared_ptr<display::TextObject>* numbers[] = {&c->hour, &c->minute, &c->second};
    const char* labels[] = {"ч.", "м.", "с."};
    for (int i = 0; i < 3; ++i) {
        *numbers[i] = place("00", o.fontNum, o.fontSize);
        x += (*numbers[i])->width();
        auto label = place(labels[i], labelFont, o.fontSize * 0.7);
        x += label->width() / 2 + 8;
    }
    show(*c);

    std::weak_ptr<Countdown> weak = c;
    // A tick shows the count before lowering it, hence one tick more than there are seconds: with
    // 3, the ticks show 3, 2, 1, 0 and the listener hears 2, 1, 0, -1.
    c->handleTimer = engine::runtime().performWithDelay(
        1000,
        [weak](const engine::TimerEvent&) {
            auto self = weak.lock();
            if (!self) return;
            show(*self);
            self->secondsRemaining -= 1;
            if (self->listener)
                self->listener(engine::Value::object({{"reCreationSec", self->secondsRemaining}}));
        },
        static_cast<int>(o.seconds + 1));
    return c;
}

}  // namespace timer
