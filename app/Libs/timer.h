#pragma once
// A countdown display of hours, minutes and seconds with the unit labels "ч.",
// "м." and "с.", ticking once a second.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Fonts.h"
#include "engine/display/Text.h"

namespace timer {

struct Options {
    int64_t seconds = 0;
    std::string fontNum = engine::display::kSystemFont;
    std::optional<std::string> fontText;  // the numbers' font when absent
    double fontSize = 20;
    Const::Color color{1, 1, 1};
    // Called after each tick with {reCreationSec = the seconds now remaining}.
    std::function<void(const engine::Value&)> listener;
};

class Countdown {
public:
    engine::display::GroupPtr group;
    std::shared_ptr<engine::display::TextObject> hour, minute, second;
    int64_t secondsRemaining = 0;
    engine::TimerId handleTimer = 0;  // 0 once cancelled
    std::function<void(const engine::Value&)> listener;
    // Stops the ticking; removing the group does not.
    void cancelTimer();
};

// Builds the group in parent (the default layer when null) and starts ticking:
// seconds + 1 ticks, the last one showing zero and reporting -1.
std::shared_ptr<Countdown> create(const engine::display::GroupPtr& parent, const Options& options);
inline void cancelTimer(Countdown& c) { c.cancelTimer(); }

}  // namespace timer
