#pragma once
// The on-screen keyboard module. Loading it (a start-up step) reads the
// safe-area insets and prepares the keyboard's image sheet; the keyboard itself
// is made by the play scenes and kept in the global `keyboard`.
#include <memory>

#include "engine/display/Image.h"
#include "engine/system/Device.h"

namespace onScreenKeyboard {

inline constexpr const char* moduleName = "onScreenKeyboard";

// The keyboard object; defined with the play screen.
class Keyboard;

// The module's load-time work; runs once per run.
void load();
bool isLoaded();
// The sheet "Assets/Atlas/Keyboard.png" (null before load).
const engine::display::SheetPtr& sheet();
// The safe-area insets read at load.
const engine::system::SafeAreaInsets& insets();

}  // namespace onScreenKeyboard

// The global `keyboard`: the one keyboard of the play scenes, empty until a
// play scene makes it. One per runtime.
std::shared_ptr<onScreenKeyboard::Keyboard>& keyboard();
