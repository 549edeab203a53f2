#pragma once
// The profile screen's computed texts: the last-sync line and the world record.
#include <cstdint>
#include <optional>
#include <string>

namespace View::Profile::Texts {

// The last-sync line for the seconds since the last sync; none (the line
// hides) for a negative value, which means never synced.
std::optional<std::string> lastSync(int64_t seconds);
// A record time as "%2d ч. %2d м. %2d с.": 10000 s reads " 2 ч. 46 м. 40 с.".
std::string worldRecord(double seconds);

}  // namespace View::Profile::Texts
