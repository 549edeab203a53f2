/*
 * Each call fetches the global keyboard afresh and tests it before use, so callers need hold no
 * pointer that a newly built keyboard would leave stale.
 */
#include "View/Scanword/KeyboardCalls.h"

#include "onScreenKeyboard.h"

namespace View::Scanword::KeyboardCalls {

bool exists() { return keyboard() != nullptr; }

void hide() {
    if (auto& k = keyboard()) k->hide();
}

void show() {
    if (auto& k = keyboard()) k->show();
}

void setMessage(const std::string& text) {
    if (auto& k = keyboard()) k->setMessage(text);
}

double shownHeight() {
    auto& k = keyboard();
    if (!k || k->isDestroyed() || k->getStatus() != "show") return 0;
    return k->getKeyboardHeight();
}

}  // namespace View::Scanword::KeyboardCalls
