/*
 * Turns a look into the keyboard's option table and each finished key touch into at most one
 * presenter event. createKeyboard joins the two: it builds the keyboard from the options and
 * installs a listener that sends touches through keyboardEventOf to onEvent.
 */
#include "View/Scanword/PlayKeyboard.h"

#include "engine/display/Screen.h"

namespace View::Scanword::PlayKeyboard {

namespace d = engine::display;

engine::Value keyboardOptions(const KeyboardLook& look) {
    const auto& scr = d::screen();
    engine::Object o;
    o["BGCOLOR"] = engine::Array{0.95, 0.95, 0.94};
    o["FGCOLOR"] = engine::Array{0, 0, 0};
    o["START_Y"] = scr.contentHeight - scr.contentHeight / 4;
    o["IGNORE_ORIENTATION_CHANGES"] = true;
    o["TYPE"] = look.keyboardType == 2.0 ? 2 : 1;
    o["WIDEKEYBOARD"] = look.wideKetboard == 1.0 ? 1 : 0;
    o["SHOWQUESTION"] = true;
    if (look.qBarHeight) {
        o["QBAR_HEIGHT"] = *look.qBarHeight;
        engine::Object arrows;
        // A bar height of 40 gives arrows 30 wide and 40 high; without a height both entries are
        // left out.
        arrows["width"] = 0.75 * *look.qBarHeight;
        arrows["height"] = *look.qBarHeight;
        o["QBAR_ARROWS_SIZE"] = arrows;
    }
    if (look.qBarFontsise) o["QBAR_FONTSIZE"] = *look.qBarFontsise;
    return engine::Value(std::move(o));
}

std::optional<app::model::KeyboardEvent> keyboardEventOf(const onScreenKeyboard::KeyboardTouchEvent& e) {
    if (e.touch.phase != "ended" || !e.target) return std::nullopt;
    const auto& key = *e.target;
    // The order of tests decides: deleteForward present but false means backspace, inputCompleted
    // then silences its key, and a key's text counts only when no earlier test matched.
    if (key.deleteForward && !*key.deleteForward) return app::model::KeyboardEvent::backspace();
    if (key.inputCompleted) return std::nullopt;
    if (key.touchHint && *key.touchHint) return app::model::KeyboardEvent::hint();
    if (!e.key || e.key->empty()) return std::nullopt;
    return app::model::KeyboardEvent::typed(*e.key);
}

std::shared_ptr<onScreenKeyboard::Keyboard> createKeyboard(
    const KeyboardLook& look, onScreenKeyboard::ArrowListener autoAim,
    std::function<void(const app::model::KeyboardEvent&)> onEvent) {
    auto& global = keyboard();
    // The global slot holds one keyboard, so the old one is destroyed before its successor is
    // created.
    if (global) {
        global->destroy();
        global.reset();
    }
    auto kb = onScreenKeyboard::Keyboard::create(keyboardOptions(look), std::move(autoAim));
    kb->setListener([onEvent = std::move(onEvent)](onScreenKeyboard::KeyboardTouchEvent& e) {
        if (auto ev = keyboardEventOf(e); ev && onEvent) onEvent(*ev);
        return true;
    });
    kb->drawKeyBoard();
    global = kb;
    return kb;
}

}  // namespace View::Scanword::PlayKeyboard
