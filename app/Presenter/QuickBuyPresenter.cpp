/*
 * Keeps the dialog's state in a runtime service and drives the scene by calling named functions on
 * its view. onShow puts onAdEvent into the ad manager's listener list, onVideoTap looks at the
 * remaining wait and the reward count, and onTapVideoAlert arms the grant and shows the video. The
 * reward comes later through onAdEvent, which adds a hint when RewardedVideoGrant accepts the
 * event. create has to run before onShow, because the view calls go through the view it stores;
 * onHide takes the listener out and drops a pending grant.
 */
#include "Presenter/QuickBuyPresenter.h"

#include "Libs/AudioManager.h"
#include "Model/RewardVideoRule.h"
#include "Model/Settings/ConfigManager.h"
#include "Presenter/RewardedVideoGrant.h"
#include "View/QuickBuy/IView.h"
#include "engine/core/Runtime.h"
#include "func.h"

namespace QuickBuyPresenter {

namespace {

Variables realModules() {
    Variables v;
    v.configManager.getHints = ConfigManager::getHints;
    v.configManager.addHints = ConfigManager::addHints;
    v.configManager.save = [] { return ConfigManager::save(); };
    v.configManager.getReward = ConfigManager::getReward;
    v.configManager.getLastRewardTime = ConfigManager::getLastRewardTime;
    v.configManager.refreshReward = ConfigManager::refreshReward;
    v.AudioManager.playSound = [](const std::string& name) { return ::AudioManager::playSound(name); };
    v.adManager.isLoaded = AdManager::isLoaded;
    v.adManager.show = [](const std::string& type) { AdManager::show(type); };
    v.adManager.addEventListener = AdManager::addEventListener;
    v.adManager.removeEventListener = AdManager::removeEventListener;
    return v;
}

struct State {
    Variables vars = realModules();
    Value view;
    int64_t cooldown = 0;
    Presenter::RewardedVideoGrant grant;
    AdManager::Listener handler;
    bool listening = false;
};

State& state() { return engine::runtime().service<State>(); }

void callView(const char* op, const engine::Array& args = {}) {
    // An operation the view does not hold as a function is passed over without an error.
    const Value& fn = state().view.get(op);
    if (fn.isFunction()) fn.call(args);
}

int64_t remaining() {
    const auto& c = state().vars.configManager;
    return RewardVideoRule::remainingSeconds(engine::runtime().epochSeconds(), c.getLastRewardTime, c.refreshReward);
}

void countdown() {
    callView("startVideoCountdown");
    callView("onTimerInit", {Value(remaining())});
}

void stopListening() {
    auto& s = state();
    // Removal needs the same listener object that was added, so the handler is kept here and
    // reused.
    if (s.listening && s.handler) s.vars.adManager.removeEventListener(s.handler);
    s.listening = false;
}

void onAdEvent(const Value& event) {
    auto& s = state();
    if (!s.grant.take(event)) return;
    // One write holds the new balance with the new moment: a kill loses nothing.
    s.vars.configManager.addHints(1);
    s.vars.configManager.refreshReward(engine::runtime().epochSeconds());
    countdown();
    callView("gotoParentScene");
}

}  // namespace

Variables& getVariables() { return state().vars; }

void create(const Value& view, const engine::scene::SceneEvent&) {
    auto& s = state();
    s.view = view;
    // A grant armed by an earlier showing must not pay out in this one.
    s.grant.disarm();
    func::checkImplement(View::QuickBuy::IView::contract(), view);
    s.cooldown = RewardVideoRule::kCooldownSeconds;
}

void onShow() {
    auto& s = state();
    if (!s.handler) s.handler = AdManager::makeListener(onAdEvent);
    stopListening();  // never twice in the list
    s.vars.adManager.addEventListener(s.handler);
    s.listening = true;
    if (remaining() > 0) countdown();
}

void onHide(const engine::scene::SceneEvent& event) {
    if (event.phase != "will") return;
    stopListening();
    state().grant.disarm();
}

bool onVideoTap(const engine::display::TouchEvent& event) {
    if (event.phase == "ended") {
        auto& s = state();
        if (remaining() < 0) {
            if (s.vars.configManager.getReward() < kRewardLimit) callView("showVideoAlert");
            else callView("showMessageVideoShownNotAllowed");
        }
        s.vars.AudioManager.playSound("button");
    }
    return true;
}

void onTapVideoAlert(const engine::native::AlertEvent& event) {
    // Button index 1 is the consent; another button or a dismissed alert leaves the grant unarmed.
    if (event.action != "clicked" || event.index != 1) return;
    auto& s = state();
    if (s.vars.adManager.isLoaded("rewardedVideo").value_or(false)) {
        // Armed before show, because take refuses events while unarmed and the ad's events may
        // start as soon as show is called.
        s.grant.arm();
        s.vars.adManager.show("rewardedVideo");
    } else {
        callView("showMessageVideoNotAvailable");
    }
}

bool onCancelTap(const engine::display::TouchEvent& event) {
    if (event.phase == "ended") {
        callView("gotoParentScene");
        state().vars.AudioManager.playSound("button");
    }
    return true;
}

int64_t cooldown() { return state().cooldown; }
bool isListening() { return state().listening; }

}  // namespace QuickBuyPresenter
