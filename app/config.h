#pragma once
// Build settings: the content area, its scaling, the frame rate and the app's
// metadata, read before any screen is made.
#include <array>
#include <string_view>

namespace config {

inline constexpr int contentWidth = 320;
inline constexpr int contentHeight = 569;
inline constexpr std::string_view scale = "letterbox";
inline constexpr int fps = 60;
inline constexpr std::array<std::string_view, 3> iphoneNotificationTypes = {"badge", "sound", "alert"};

inline constexpr std::string_view appName = "Тарвель";
inline constexpr std::string_view appVersion = "2.22.80";
inline constexpr std::string_view appPackageId = "ru.duskorn.durididid.ruzozoro_tarvel";
inline constexpr std::string_view mode = "release";
// The runtime's build identifier, filled in by the build.
std::string_view build();

}  // namespace config
