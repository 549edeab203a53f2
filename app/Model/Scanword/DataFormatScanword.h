#pragma once
// Names of the positions of a "data.json" entry of an ordinary puzzle:
// fields[p - 1] is the name of position p (1 to 11).
#include <array>
#include <string_view>

namespace app::model::DataFormatScanword {

inline constexpr std::array<std::string_view, 11> fields = {
    "num", "question", "x", "y", "width", "height", "answer", "offsetX", "offsetY", "direction", "arrowType"};

}  // namespace app::model::DataFormatScanword
