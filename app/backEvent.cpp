#include "backEvent.h"

#include "Overlay/wait.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"

namespace backEvent {
namespace {

namespace scene = engine::scene;

struct State {
    std::vector<Entry> stack;
    bool busy = false;
    bool isAndroid = false;
    int keyListener = 0;  // lives and dies with the runtime, as this state does
};

State& state() { return engine::runtime().service<State>(); }

bool onKey(const engine::KeyEvent& e) {
    if (e.keyName != "back" && e.keyName != "b") return false;
    if (e.phase == "down") {
        // As on the phone, the back key leaves an open alert without a button
        // ("cancelled") and does nothing else, so questions never pile up.
        if (engine::native::topAlert()) {
            engine::native::dismissAlert();
        } else if (scene::getSceneName("current") == "Screens.home") {
            engine::native::showAlert("Выход", "Действительно ли вы хотите выйти?", {"Да", "Нет"},
                                      [](const engine::native::AlertEvent& a) {
                                          if (a.action == "clicked" && a.index == 1) engine::native::requestExit();
                                      });
        } else {
            toPrevScene();
        }
    }
    return true;
}

}  // namespace

void load() {
    State& s = state();
    s.isAndroid = engine::system::device().isAndroid();
    if (s.isAndroid && !s.keyListener) s.keyListener = engine::runtime().addKeyListener(onKey);
}

void addToStack(const engine::Value& params) {
    State& s = state();
    std::string name = scene::getSceneName("current");
    if (name.empty()) return;
    if (s.stack.empty() || s.stack.back().scene != name) s.stack.push_back({name, params});
}

void toPrevScene() {
    State& s = state();
    if (s.busy || s.stack.size() < 2) return;
    s.busy = true;
    Overlay::wait::registerScene();
    engine::Value listener = engine::Value([](const engine::Array&) {
        State& st = state();
        struct ClearBusy {
            State& st;
            ~ClearBusy() { st.busy = false; }
        } clear{st};
        if (st.stack.size() >= 2) {
            st.stack.pop_back();
            Entry top = st.stack.back();
            scene::Options o;
            o.params = top.params;
            scene::gotoScene(top.scene, o);
        }
        return engine::Value();
    });
    // Replaced before the return was made: nothing was popped, so the next
    // back press may try again.
    engine::Value onCancel = engine::Value([](const engine::Array&) {
        state().busy = false;
        return engine::Value();
    });
    scene::Options o;
    o.effect = "fade";
    o.time = 300;
    o.isModal = true;
    o.params = engine::Value::object({{"listener", listener}, {"onCancel", onCancel}});
    scene::showOverlay(Overlay::wait::kSceneName, o);
}

const std::vector<Entry>& stack() { return state().stack; }
bool busy() { return state().busy; }

}  // namespace backEvent
