#pragma once
// The win contract: the operations of the win views and of their presenters in
// one list. Every operation is empty here; nothing checks a view against it.
#include <array>
#include <string_view>

#include "engine/core/Value.h"

namespace View::Win::IView {

inline constexpr std::array<std::string_view, 20> kOperations = {
    "setTopPhrase",  "setBeganTime",     "setTotalTime",  "setBestTime",    "setMark",
    "scrollToInputField", "getCommentBoxText", "onTapButtonMark", "onTapInputField", "onTapButtonOk",
    "onTapBack",     "nextView",         "init",          "onShow",         "fillBackground",
    "createWindow",  "createListQuestions", "getSelectedWord", "showThanksToast", "setWordForReplace"};

// The contract as a table of empty functions, by operation name.
engine::Value contract();

}  // namespace View::Win::IView
