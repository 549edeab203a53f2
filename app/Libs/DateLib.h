#pragma once
// Day length, local-midnight dates, differences of two moments in calendar
// units, and the server clock (the home feed decides by it whether the daily
// prize wheel is due).
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/net/Network.h"

namespace DateLib {

// Broken-down local time; month 1 to 12.
struct DateTable {
    int year = 1970, month = 1, day = 1, hour = 0, min = 0, sec = 0;
    bool isdst = false;
    bool operator==(const DateTable&) const = default;
};

struct TimeDiff {
    int64_t sec = 0, min = 0, hour = 0, day = 0, month = 0, year = 0;
    bool operator==(const TimeDiff&) const = default;
};

int64_t getTimeDay();
DateTable localDate(int64_t epochSeconds);
// The epoch second of a local date table.
int64_t toTime(const DateTable& date);
// Today at 00:00:00 local time; its moment is the local midnight that began today.
DateTable getCurrentDateTable();
DateTable getTomorrowDateTable();
// The difference in calendar units; swapped is true when a is the earlier moment.
std::pair<TimeDiff, bool> timeDiff(int64_t a, int64_t b);

// Nothing on a network error; the server's moment when it answered with
// gm_status "ok" and a "Date" header. For any other reply it is never called.
using ServerTimeCallback = std::function<void(std::optional<int64_t>)>;
engine::net::RequestId getServerTime(ServerTimeCallback callback);
void getCurrentTime(ServerTimeCallback callback);
// "Sun, 06 Nov 1994 08:49:37 GMT" as an epoch second; nothing for another form.
std::optional<int64_t> parseHttpDate(std::string_view text);

}  // namespace DateLib
