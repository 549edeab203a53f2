#pragma once
// Time values around play sessions: the app's running time added up at each
// suspend while a play scene shows (the preference "sumTimeSessions", in
// milliseconds), and two read-only helpers over stored data.
#include <cstdint>
#include <string>

namespace timeEvents {

inline constexpr const char* kSumTimeSessions = "sumTimeSessions";

// "sumTimeSessions" := its value + the milliseconds since the app started (the
// whole run each time, not the time since the last resume).
void updateSumTimeSessions();
// The stored value; 0 when the key is absent.
double getSumTimeSessions();
// The smallest solving_time among the complete puzzles; 0 when there is none.
int64_t getBestSolvingTime();
// "YYYY-MM-DD hh:mm:ss" (any whitespace between the two halves) as local time
// in epoch seconds; 0 for a text without those six runs of digits.
int64_t convertUnixtimeToDate(const std::string& text);
// convertUnixtimeToDate of the signed-in player's date_added; 0 without one.
int64_t getUserDateAdded();

}  // namespace timeEvents
