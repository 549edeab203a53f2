#pragma once
// The invitation to write a clue for a random word: the word, a text box,
// "Другое слово", "Отправить" and a close icon. WordSuggestionPresenter decides.
#include <memory>

#include "engine/native/TextField.h"

namespace Overlay::wordSuggestion {

inline constexpr const char* kSceneName = "Overlay.wordSuggestion";

void registerScene();

// The text box of the shown overlay; nullptr when none.
engine::native::TextFieldPtr textBox();

}  // namespace Overlay::wordSuggestion
