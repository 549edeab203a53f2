#pragma once
// Headings of the answer picker, one per mode ("worst", "best"): lines of
// words, each {text, color [r, g, b], fontSize, rotation?}; the default font.
#include "engine/core/Value.h"

namespace winQuestionOptions {

const engine::Value& get();
const engine::Value& heading(const std::string& mode);

}  // namespace winQuestionOptions
