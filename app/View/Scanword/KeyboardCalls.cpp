#include "View/Scanword/KeyboardCalls.h"

#include "onScreenKeyboard.h"

namespace View::Scanword::KeyboardCalls {

Ops& ops() {
    static Ops o;
    return o;
}

bool exists() { return keyboard() != nullptr; }

void hide() {
    if (exists() && ops().hide) ops().hide();
}

void show() {
    if (exists() && ops().show) ops().show();
}

void setMessage(const std::string& text) {
    if (exists() && ops().setMessage) ops().setMessage(text);
}

double shownHeight() {
    if (!exists() || !ops().height || !ops().isShown || !ops().isShown()) return 0;
    return ops().height();
}

}  // namespace View::Scanword::KeyboardCalls
