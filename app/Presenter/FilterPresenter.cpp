/*
 * Handles touches on a filter sheet: a finished tap marks the row, and the chosen filter is then
 * applied by the parent scene from a callback given to the wait overlay.
 */
#include "Presenter/FilterPresenter.h"

#include <exception>

#include "Libs/Crashlogs/SessionLog.h"
#include "engine/core/Runtime.h"
#include "func.h"

namespace FilterPresenter {

using engine::Value;

namespace {
struct State {
    // Not owned: the sheet must outlive its use here or be replaced through init. Null makes
    // touches do nothing.
    ISheet* scene = nullptr;
};
State& state() { return engine::runtime().service<State>(); }
}  // namespace

void init(ISheet* scene) { state().scene = scene; }

void selectBehindWait(const Value& parent, const std::string& name) {
    // Captures by value, so the callback does not depend on the caller's variables still existing.
    // Errors from the parent are logged and go no further.
    func::showOverlay(Value([parent, name](const engine::Array&) {
        try {
            parent.get("onSelectFilter").call({Value(name)});
        } catch (const std::exception& e) {
            SessionLog::sysyemEvent(Value::object({{"name", "onSelectFilterError"}, {"filter", name},
                                                   {"message", std::string(e.what())}}));
        } catch (...) {
            SessionLog::sysyemEvent(Value::object({{"name", "onSelectFilterError"}, {"filter", name}}));
        }
        return Value();
    }));
}

bool onFilterTouch(const engine::display::TouchEvent& event, engine::widget::Switch* rowSwitch) {
    if (event.phase != "ended") return true;
    ISheet* scene = state().scene;
    if (!scene) return true;
    // Has to precede getSelectedSwitch, so that the sheet is asked for its selection after the
    // tapped row has changed.
    if (rowSwitch) rowSwitch->setState({true, false, {}});
    Value parent = scene->getParentScene();
    auto* selected = scene->getSelectedSwitch();
    if (!selected) return true;
    selectBehindWait(parent, selected->id);
    return true;
}

bool onCloseTouch(const engine::display::TouchEvent& event) {
    if (event.phase == "ended" && state().scene) state().scene->hideSheet(300);
    return true;
}

}  // namespace FilterPresenter
