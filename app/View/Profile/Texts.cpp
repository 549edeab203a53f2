/*
 * Both functions turn a count of seconds into Russian text and keep no state between calls;
 * lastSync leaves out units that are zero, while worldRecord prints all three.
 */
#include "View/Profile/Texts.h"

#include <cmath>
#include <cstdio>

namespace View::Profile::Texts {

std::optional<std::string> lastSync(int64_t s) {
    if (s < 0) return std::nullopt;
    if (s / 60 == 0) return std::string("Последний раз: только что");
    // Leftover seconds are dropped: 90061 s gives 1 day, 1 hour and 1 minute.
    const int64_t days = s / 86400, hours = (s / 3600) % 24, minutes = (s / 60) % 60;
    std::string t = "Последний раз: ";
    if (days > 0) t += std::to_string(days) + " д. ";
    if (hours > 0) t += std::to_string(hours) + " ч. ";
    if (minutes > 0) t += std::to_string(minutes) + " мин. ";
    return t + "назад";
}

std::string worldRecord(double seconds) {
    // Out-of-range or broken numbers from the server read as zero, not as garbage.
    const double t = std::isfinite(seconds) && seconds > 0 && seconds < 1e12 ? seconds : 0;
    // Rounded down, so 59.9 s still reads as 59.
    const auto whole = static_cast<long long>(std::floor(t));
    char buf[96];
    std::snprintf(buf, sizeof buf, "%2lld ч. %2lld м. %2lld с.", whole / 3600, (whole / 60) % 60, whole % 60);
    return buf;
}

}  // namespace View::Profile::Texts
