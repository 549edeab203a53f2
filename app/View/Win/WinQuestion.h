#pragma once
// The answer-choice win screen: a heading for its mode, the puzzle's answers
// with radio switches in a scrolling list, "ДАЛЕЕ" once one is picked, and
// "ПРОПУСТИТЬ". SelectQuestion decides.
#include <memory>

#include "engine/widget/ScrollView.h"

namespace View::Win::WinQuestion {

inline constexpr const char* kSceneName = "View.Win.WinQuestion";

void registerScene();
// The answer list of the shown screen; nullptr when none.
std::shared_ptr<engine::widget::ScrollView> list();

}  // namespace View::Win::WinQuestion
