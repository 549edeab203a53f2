/*
 * Drives the overlay that asks the player for a clue to a random word. init clears the shared
 * static state and must come before the rest; updateUI draws a word, and the touch handlers
 * replace it, send it with the typed text, or leave. Close and submit share one flag, so after
 * either of them further touches do nothing.
 */
#include "Presenter/WordSuggestionPresenter.h"

#include "Model/SuggestionWord.h"
#include "apiServer.h"

namespace WordSuggestionPresenter {

namespace {

struct State {
    std::weak_ptr<IScene> scene;
    std::string word;
    // Empty until an editing event arrives, so a submit without typing sends a null value rather
    // than an empty text.
    std::optional<std::string> text;
    bool sent = false;  // "Отправить" has acted: the overlay is closing
};

State& state() {
    static State s;
    return s;
}

}  // namespace

void init(const std::shared_ptr<IScene>& scene) {
    auto& s = state();
    s.scene = scene;
    s.word.clear();
    s.text.reset();
    s.sent = false;
}

void createUI() {
    if (auto sc = state().scene.lock()) sc->createUI();
}

void updateUI() {
    auto& s = state();
    s.word = SuggestionWord::getRandomWord();
    if (auto sc = s.scene.lock()) sc->setSuggestionWord(s.word);
}

void onInputText(const engine::native::UserInputEvent& event) {
    // Only editing events change the text; the end of input just drops the focus, which puts the
    // keyboard away.
    if (event.phase == "editing") state().text = event.text;
    else if (event.phase == "ended" || event.phase == "submitted") engine::native::setKeyboardFocus(nullptr);
}

bool onTouchClose(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase == "ended" && !s.sent) {
        s.sent = true;
        engine::native::setKeyboardFocus(nullptr);
        if (auto sc = s.scene.lock()) sc->leaveOverlay();
    }
    return true;
}

bool onTouchNext(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase == "ended" && !s.sent) {
        // The clue was typed for the old word, so it is forgotten in the state and in the text box
        // before another word is drawn.
        s.text.reset();
        if (auto sc = s.scene.lock()) sc->cleanTextBox();
        updateUI();
    }
    return true;
}

bool onTouchSubmit(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase == "ended" && !s.sent) {
        s.sent = true;
        apiServer::setUserSuggestion(s.word, s.text ? engine::Value(*s.text) : engine::Value());
        engine::native::setKeyboardFocus(nullptr);
        if (auto sc = s.scene.lock()) sc->leaveOverlay();
    }
    return true;
}

const std::string& word() { return state().word; }
const std::optional<std::string>& text() { return state().text; }

}  // namespace WordSuggestionPresenter
