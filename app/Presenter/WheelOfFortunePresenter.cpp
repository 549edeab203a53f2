/*
 * Takes a wheel showing from the spin to the credited prize. The twist button starts the wheel and
 * records the day, wheelListener keeps the drawn value as pending when the wheel stops, and the
 * pickup button turns it into hints; closing stops the wheel, closes the window and runs the
 * rating check. Settings, preferences and rating calls go through the replaceable functions in
 * State. init must start each showing, as it clears the pending prize and the closed flag.
 */
#include "Presenter/WheelOfFortunePresenter.h"

#include "Libs/DateLib.h"
#include "Libs/FeedbackDialog.h"
#include "Libs/ServerLog.h"
#include "Model/Settings/ConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/system/Preferences.h"

namespace WheelOfFortunePresenter {

namespace {

Variables realOnes() {
    Variables v;
    v.FeedbackDialog.showIfPossibly = [] { ::FeedbackDialog::showIfPossibly(); };
    // Looks the preferences up at each call instead of holding on to one object.
    v.prefs.setValue = [](const std::string& key, const engine::Value& value) {
        return engine::system::preferences().setValue(key, value);
    };
    v.configManager.load = ConfigManager::load;
    v.configManager.getHints = ConfigManager::getHints;
    v.configManager.addHints = ConfigManager::addHints;
    v.configManager.save = [] { return ConfigManager::save(); };
    return v;
}

struct State {
    Variables vars = realOnes();
    // Weak, so the presenter does not keep a closed window alive; each use locks it and skips the
    // view when it is gone.
    std::weak_ptr<View::WheelFortune::IView> view;
    std::optional<int64_t> pending;
    bool closed = false;
};

State& state() { return engine::runtime().service<State>(); }

std::shared_ptr<View::WheelFortune::IView> view() { return state().view.lock(); }

}  // namespace

Variables& getVariables() { return state().vars; }

void init(const std::weak_ptr<View::WheelFortune::IView>& v) {
    auto& s = state();
    s.view = v;
    // A prize won and not taken never carries into a later showing.
    s.pending.reset();
    s.closed = false;
    s.vars.configManager.load();  // the settings sync writes the file behind memory's back
}

void onShow(const std::string&) {
    if (auto v = view()) v->setHintsCount(state().vars.configManager.getHints());
}

void wheelListener(const View::WheelFortune::wheelFortune::Item& item) {
    // Only remembered here; the hints are added in onTapButtonPickup.
    state().pending = item.value.asInt();
    if (auto v = view()) v->onWheelStopped();
}

bool onTapButtonTwist(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    if (auto v = view()) v->wheelTwist();
    const int64_t midnight = DateLib::toTime(DateLib::getCurrentDateTable());
    // Written at the spin, not at pickup, so the day is recorded even when the player leaves
    // without taking the prize.
    state().vars.prefs.setValue(kPrefLastShowWheel, engine::Value(midnight));
    return true;
}

bool onTapButtonPickup(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    auto& s = state();
    if (!s.pending) return true;
    const int64_t prize = *s.pending;
    // Cleared before crediting, so a second tap finds nothing pending and adds no hints.
    s.pending.reset();
    s.vars.configManager.addHints(prize);
    s.vars.configManager.save();
    ServerLog::logHints(std::string("wheel_fortune"));
    if (auto v = view()) v->showFinalScreen(s.vars.configManager.getHints());
    return true;
}

bool onTapButtonClose(const engine::display::TouchEvent& event, bool isSmooth) {
    if (event.phase != "ended") return true;
    auto& s = state();
    if (s.closed) return true;  // one close, and one rate check, per showing
    s.closed = true;
    if (auto v = view()) {
        v->wheelStop();
        v->closeWindow(isSmooth);
    }
    s.vars.FeedbackDialog.showIfPossibly();
    return true;
}

std::optional<int64_t> pendingPrize() { return state().pending; }
bool isClosed() { return state().closed; }

}  // namespace WheelOfFortunePresenter
