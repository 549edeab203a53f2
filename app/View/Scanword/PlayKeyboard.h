#pragma once
// The play scenes' keyboard, built once for both: the on-screen keyboard in the
// player's chosen look, and its keys turned into the presenter's keyboard events.
#include <functional>
#include <memory>
#include <optional>

#include "Model/Scanword/GridManagerEvent.h"
#include "onScreenKeyboard.h"

namespace View::Scanword::PlayKeyboard {

// The keyboard's part of the play view options, as the scenes store them
// (absent until the presenter's full options arrive).
struct KeyboardLook {
    std::optional<double> keyboardType;  // config "keyboard": 2 raised, else flat
    std::optional<double> wideKetboard;  // config "widekeyboard": 1 wide, else narrow
    std::optional<double> qBarHeight;
    std::optional<double> qBarFontsise;
};

// The keyboard options of a look. Only the values that draw keys are passed:
// TYPE 2 only for 2, else 1; WIDEKEYBOARD 1 only for 1, else 0.
engine::Value keyboardOptions(const KeyboardLook& look);

// The event a key's touch sends, or nothing (the hide key, phases before the
// end). A letter key sends its own letter, not the keyboard's shared text, so
// overlapping touches each type their own key.
std::optional<app::model::KeyboardEvent> keyboardEventOf(const onScreenKeyboard::KeyboardTouchEvent& e);

// Destroys the global keyboard when there is one and makes, draws and stores a
// new one (hidden): its keys go to onEvent, its clue-bar arrows to autoAim.
std::shared_ptr<onScreenKeyboard::Keyboard> createKeyboard(
    const KeyboardLook& look, onScreenKeyboard::ArrowListener autoAim,
    std::function<void(const app::model::KeyboardEvent&)> onEvent);

}  // namespace View::Scanword::PlayKeyboard
