#pragma once
// The mark-and-comment win screen: a phrase, the solving times, five stars and
// a comment box in a window that scrolls up while the box is typed in.
// MarkAndComment decides.
#include <memory>

#include "engine/native/TextField.h"

namespace View::Win::WinMarkAndComment {

inline constexpr const char* kSceneName = "View.Win.WinMarkAndComment";

void registerScene();
// The comment box of the shown screen; nullptr when none.
engine::native::TextFieldPtr commentBox();

}  // namespace View::Win::WinMarkAndComment
