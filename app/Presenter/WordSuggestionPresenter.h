#pragma once
// The presenter of the word suggestion overlay: shows a random word, keeps the
// player's clue for it, offers another word, and sends the pair once.
#include <memory>
#include <optional>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/native/TextField.h"

namespace WordSuggestionPresenter {

class IScene {
public:
    virtual ~IScene() = default;
    virtual void createUI() = 0;
    virtual void setSuggestionWord(const std::string& word) = 0;
    virtual void cleanTextBox() = 0;
    virtual void leaveOverlay() = 0;
};

void init(const std::shared_ptr<IScene>& scene);
void createUI();
void updateUI();
void onInputText(const engine::native::UserInputEvent& event);
bool onTouchClose(const engine::display::TouchEvent& event);
bool onTouchNext(const engine::display::TouchEvent& event);
bool onTouchSubmit(const engine::display::TouchEvent& event);

const std::string& word();
const std::optional<std::string>& text();

}  // namespace WordSuggestionPresenter
