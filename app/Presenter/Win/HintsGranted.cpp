/*
 * Shows how many hints a win brought and leads on from there. create stores the count and the
 * optional listener from the event's params, onShow passes the count to the view at "will", and
 * the OK button either calls the listener or, without one, goes back a scene. The showing, hiding
 * and OK steps are also written to the session log.
 */
#include "Presenter/Win/HintsGranted.h"

#include "Libs/Crashlogs/SessionLog.h"
#include "backEvent.h"

namespace HintsGranted {

using engine::Value;

namespace {

struct State {
    // Weak, so a closed overlay is not kept alive; onShow then fills in nothing.
    std::weak_ptr<IView> view;
    Value winReward;
    Value listener;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event) {
    auto& s = state();
    s.view = view;
    s.winReward = event.params.get("winReward");
    s.listener = event.params.get("listener");
}

void onShow(const engine::scene::SceneEvent& event) {
    auto& s = state();
    if (event.phase == "will")
        if (auto v = s.view.lock()) v->setHintCountText(s.winReward);
    SessionLog::adEvent(Value::object({{"screen", "HintsGranted(show)"}, {"phase", event.phase}}));
}

void onHide(const engine::scene::SceneEvent& event) {
    SessionLog::adEvent(Value::object({{"screen", "HintsGranted(hide)"}, {"phase", event.phase}}));
}

bool onTapButtonOk(const engine::display::TouchEvent& event) {
    if (event.phase != "ended") return true;
    auto& s = state();
    if (s.listener.isFunction()) {
        SessionLog::adEvent(Value::object({{"screen", "HintsGranted(onTapButtonOk)"}, {"step", "nextListener"}}));
        const Value listener = s.listener;  // the call may replace the stored one
        listener.call();
    } else {
        SessionLog::adEvent(Value::object({{"screen", "HintsGranted(onTapButtonOk)"}, {"step", "toPrevScene"}}));
        backEvent::toPrevScene();
    }
    return true;
}

}  // namespace HintsGranted
