/*
 * Runs the hints screen, where watching a rewarded video earns a hint. A tap on the video button
 * asks the view to put the question, confirmShowRevardVideo arms the grant and shows the ad, and
 * onAdEvent credits the hint when the grant accepts an event. The ad listener is in place from
 * show "will" to hide "will", and hiding also disarms the grant, so a video not credited by then
 * earns nothing here.
 */
#include "Presenter/ShopPresenter.h"

#include "Libs/Ads/AdManager.h"
#include "Libs/AudioManager.h"
#include "Libs/ServerLog.h"
#include "Libs/Wrapper/Toast.h"
#include "Model/RewardVideoRule.h"
#include "Model/Settings/ConfigManager.h"
#include "Presenter/RewardedVideoGrant.h"
#include "View/Shop/IView.h"
#include "backEvent.h"
#include "engine/core/Runtime.h"
#include "func.h"

namespace ShopPresenter {

namespace {

struct State {
    Value view;
    std::string source = "unknown";
    Presenter::RewardedVideoGrant grant;
    // Made once and then kept, since removal must name the same listener that was added.
    AdManager::Listener handler;
    bool listening = false;
};

State& state() { return engine::runtime().service<State>(); }

// An operation the view does not have is skipped.
void callView(const char* op, const engine::Array& args = {}) {
    const Value& fn = state().view.get(op);
    if (fn.isFunction()) fn.call(args);
}

void onAdEvent(const Value& event) {
    // take decides whether this event earns the hint; other ad events end here with no change.
    if (!state().grant.take(event)) return;
    // The balance goes into memory first, so the first write already holds it
    // together with the new moment: a kill at any point loses nothing.
    ConfigManager::addHints(1);
    ConfigManager::refreshReward(engine::runtime().epochSeconds());
    ConfigManager::useReward();
    ConfigManager::save();
    ServerLog::logHints(std::string("reward_video"));
    callView("setCountHints", {Value(ConfigManager::getHints())});
    // Read after refreshReward has set the new moment, so the countdown starts from this video.
    callView("startVideoCountdown", {Value(RewardVideoRule::remainingSeconds())});
    Toast::show("+1 подсказка", {"short", "TopCenter"});
}

void stopListening() {
    auto& s = state();
    if (s.listening && s.handler) AdManager::removeEventListener(s.handler);
    s.listening = false;
}

}  // namespace

void init(const Value& view, const engine::scene::SceneEvent& event) {
    auto& s = state();
    const Value& src = event.params.get("source");
    s.source = src.isText() && !src.asText().empty() ? src.asText() : "unknown";
    s.view = view;
    // A grant left armed by an earlier showing must not credit this one.
    s.grant.disarm();
    func::checkImplement(View::Shop::IView::contract(), view);
    callView("setCountHints", {Value(ConfigManager::getHints())});
    const int64_t remaining = RewardVideoRule::remainingSeconds();
    if (remaining > 0) callView("startVideoCountdown", {Value(remaining)});
}

void onShow(const engine::scene::SceneEvent& event) {
    auto& s = state();
    if (event.phase == "will") {
        backEvent::addToStack();
        if (!s.handler) s.handler = AdManager::makeListener(onAdEvent);
        stopListening();  // a second show without a hide must not add it twice
        AdManager::addEventListener(s.handler);
        s.listening = true;
    } else if (event.phase == "did") {
        engine::scene::removeScene("View.Scanword.SceneQuestionsList");
        engine::scene::removeScene("View.Scanword.SceneGrid");
        if (s.source == "scanword_actionbar_video" && RewardVideoRule::remainingSeconds() <= 0)
            callView("blinkRewardedVideo");
    }
}

void onHide(const engine::scene::SceneEvent& event) {
    if (event.phase != "will") return;
    stopListening();
    state().grant.disarm();
}

void onDestroy() {}

bool onTapRewardedVideo(const engine::display::TouchEvent& event) {
    if (event.phase == "ended") {
        if (RewardVideoRule::remainingSeconds() < 0) {
            // The limit is exclusive: with 14 counted rewards the question is still shown, with 15
            // the refusal.
            if (ConfigManager::getReward() < kRewardLimit) callView("showVideoInfo");
            else callView("showMessageVideoNotAvailable");
        }
        AudioManager::playSound("button");
    }
    return true;
}

void confirmShowRevardVideo() {
    // No answer from the ad manager counts as not loaded.
    if (AdManager::isLoaded("rewardedVideo").value_or(false)) {
        // Arming precedes show, so an event sent during the call already finds the grant armed.
        state().grant.arm();
        AdManager::show("rewardedVideo");
    } else {
        callView("showMessageVideoNotAvailable");
    }
}

bool onTouchBack(const engine::display::TouchEvent& event) {
    if (event.phase == "ended") {
        backEvent::toPrevScene();
        AudioManager::playSound("button");
    }
    return true;
}

std::string source() { return state().source; }
bool isListening() { return state().listening; }

}  // namespace ShopPresenter
