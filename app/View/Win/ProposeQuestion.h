#pragma once
// The own-clue win screen: the answer picked as least interesting, a box for a
// clue of the player's own, "ОТПРАВИТЬ" and "ПРОПУСТИТЬ". ProposeQuestion decides.
#include "engine/native/TextField.h"

namespace View::Win::ProposeQuestion {

inline constexpr const char* kSceneName = "View.Win.ProposeQuestion";

void registerScene();
// The clue box of the shown screen; nullptr when none (or once the hide began).
engine::native::TextFieldPtr textBox();

}  // namespace View::Win::ProposeQuestion
