#pragma once
// The win overlay "View.Win.HintsGranted": over a shaded screen a window tells
// how many hints the finished puzzle granted, with the glowing hint icon and
// an "ОК" button. Its presenter HintsGranted decides; the view only draws.
#include <memory>
#include <string>

#include "engine/display/Text.h"
#include "engine/widget/Button.h"

namespace View::Win::HintsGranted {

inline constexpr const char* kSceneName = "View.Win.HintsGranted";

// Registers the overlay; safe to call again.
void registerScene();

// The plural word for a count: "ПОДСКАЗКА", "ПОДСКАЗКИ" or "ПОДСКАЗОК".
std::string hintWord(const engine::Value& count);

}  // namespace View::Win::HintsGranted
