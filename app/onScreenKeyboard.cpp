#include "onScreenKeyboard.h"

#include "Assets/Atlas/Keyboard.h"
#include "engine/core/Runtime.h"

namespace onScreenKeyboard {
namespace {

struct State {
    bool loaded = false;
    engine::display::SheetPtr sheet;
    engine::system::SafeAreaInsets insets;
    std::shared_ptr<Keyboard> keyboard;
};
State& state() { return engine::runtime().service<State>(); }

}  // namespace

void load() {
    State& s = state();
    if (s.loaded) return;
    s.loaded = true;
    s.insets = engine::system::device().safeArea;
    s.sheet = Assets::Atlas::Keyboard().newImageSheet();
}

bool isLoaded() { return state().loaded; }
const engine::display::SheetPtr& sheet() { return state().sheet; }
const engine::system::SafeAreaInsets& insets() { return state().insets; }

}  // namespace onScreenKeyboard

std::shared_ptr<onScreenKeyboard::Keyboard>& keyboard() {
    return engine::runtime().service<onScreenKeyboard::State>().keyboard;
}
