#pragma once
// The two typefaces of the screens, as font files among the app's resources.
#include <string_view>

namespace Font {

inline constexpr std::string_view REGULAR = "Font/PTSans-Regular.ttf";
inline constexpr std::string_view BOLD = "Font/PTSans-Bold.ttf";

}  // namespace Font
