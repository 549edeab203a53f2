#pragma once
// Names of all 13 positions of a "data.json" entry (the two-candidate type adds
// positions 12 and 13): fields[p - 1] is the name of position p. The parser
// reads every file with these.
#include <array>
#include <string_view>

namespace app::model::DataFormatFantom {

inline constexpr std::array<std::string_view, 13> fields = {
    "num",    "question", "x",         "y",        "width",      "height",     "answer",
    "offsetX", "offsetY", "direction", "arrowType", "answerUpper", "answerLower"};

}  // namespace app::model::DataFormatFantom
