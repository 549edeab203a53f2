/*
 * Shows the same prepared option rows as SettingsPresenter and stores them through its storeRow,
 * but keeps its own state and pushes nothing on the back stack. init loads the configuration
 * before the list is built; after that the sound setting is passed to the view through
 * setIsAllowSound, at show "will" and on a tap on the sound row.
 */
#include "Presenter/SettingsPresenter1.h"

#include "Model/Settings/ConfigManager.h"
#include "Presenter/SettingsPresenter.h"
#include "View/Settings/IView.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "func.h"

namespace SettingsPresenter1 {

namespace {

struct State {
    Value view;
    Value params;
};

State& state() { return engine::runtime().service<State>(); }

// Calls through the stored view, so init must have run first.
void setIsAllowSound(int64_t allowed) { state().view.get("setIsAllowSound").call({allowed}); }

}  // namespace

void init(const Value& view, const engine::scene::SceneEvent* event) {
    auto& s = state();
    s.view = view;
    s.params = event ? event->params : Value();
    func::checkImplement(View::Settings::IView::contract(), view);
    ConfigManager::load();
    view.get("createScreen").call({SettingsPresenter::prepareList()});
}

void onShow(const engine::scene::SceneEvent& event) {
    if (event.phase == "will") setIsAllowSound(ConfigManager::getSound());
}

void onHide(const engine::scene::SceneEvent&) {}
void onDestroy() {}

void onTapRemoveScanwords() {
    engine::scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.isModal = true;
    engine::scene::showOverlay("Overlay.deleteScanwords", o);
}

void onTapCheckbox(bool isOn, const Value& row) {
    // An id without a setter stores nothing, as in the live presenter.
    SettingsPresenter::storeRow(row, isOn);
    const std::string id = row.get("id").asText();
    if (id == "AutoOffDisplay") engine::native::setIdleTimer(isOn);
    else if (id == "sound") setIsAllowSound(isOn ? 1 : 0);
}

}  // namespace SettingsPresenter1
