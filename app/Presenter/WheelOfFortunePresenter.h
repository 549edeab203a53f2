#pragma once
// The daily hint wheel's presenter: records the day of the spin in the
// preference "lastShowWheel", credits the drawn prize once, and runs the
// rate-the-app check when the overlay closes.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "View/WheelFortune/IView.h"
#include "View/WheelFortune/wheelFortune.h"
#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"

namespace WheelOfFortunePresenter {

inline constexpr const char* kPrefLastShowWheel = "lastShowWheel";

// The collaborators, each replaceable by a test (they start as the real ones).
struct Variables {
    struct Feedback {
        std::function<void()> showIfPossibly;
    } FeedbackDialog;
    struct Prefs {
        std::function<bool(const std::string&, const engine::Value&)> setValue;
    } prefs;
    struct Config {
        std::function<void()> load;
        std::function<int64_t()> getHints;
        std::function<void(int64_t)> addHints;
        std::function<bool()> save;
    } configManager;
};
Variables& getVariables();

// Keeps the view, reloads "config.json", and starts a new showing: no prize
// pending, not closed.
void init(const std::weak_ptr<View::WheelFortune::IView>& view);
void onShow(const std::string& phase);
void wheelListener(const View::WheelFortune::wheelFortune::Item& item);
bool onTapButtonTwist(const engine::display::TouchEvent& event);
bool onTapButtonPickup(const engine::display::TouchEvent& event);
// isSmooth: whether the touched button closes with the fade.
bool onTapButtonClose(const engine::display::TouchEvent& event, bool isSmooth);

// Read-outs.
std::optional<int64_t> pendingPrize();
bool isClosed();

}  // namespace WheelOfFortunePresenter
