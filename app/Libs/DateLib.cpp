/*
 * Converts between epoch seconds and local calendar fields with the C library, and takes the
 * current moment from the runtime clock or from a server reply. Local results depend on the
 * process's time zone. localDate and toTime are the base that the midnight and difference
 * functions build on. getServerTime works asynchronously and relies on parseHttpDate to accept or
 * refuse the reply's date.
 */
#include "Libs/DateLib.h"

#include <curl/curl.h>

#include <cstring>
#include <ctime>

#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/core/Value.h"

namespace DateLib {
namespace {

// Expects a month of at least 1, as month - 1 is the index. Century years are leap only when
// divisible by 400: 2000 has a 29 February, 1900 does not.
int daysInMonth(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : days[(month - 1) % 12];
}

}  // namespace

int64_t getTimeDay() { return 60 * 60 * 24; }

DateTable localDate(int64_t epochSeconds) {
    std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, tm.tm_isdst > 0};
}

int64_t toTime(const DateTable& d) {
    std::tm tm{};
    tm.tm_year = d.year - 1900;
    tm.tm_mon = d.month - 1;
    tm.tm_mday = d.day;
    tm.tm_hour = d.hour;
    tm.tm_min = d.min;
    tm.tm_sec = d.sec;
    // -1 makes mktime work out daylight saving itself; the table's own isdst is ignored.
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

DateTable getCurrentDateTable() {
    DateTable d = localDate(engine::runtime().epochSeconds());
    d.hour = d.min = d.sec = 0;
    // On a day when the clocks change, midnight can have another daylight saving state than now,
    // so the flag is read again from midnight's own moment.
    d.isdst = localDate(toTime(d)).isdst;
    return d;
}

DateTable getTomorrowDateTable() { return localDate(toTime(getCurrentDateTable()) + getTimeDay()); }

// Subtracts field by field from seconds up to years, borrowing as in written subtraction. From 28
// Feb 2023 23:59:50 to 1 Mar 00:00:10, seconds give 10 - 50 + 60 = 20, and the borrow runs through
// minutes, hours and days (1 - 28 - 1 + 28 = 0), leaving 20 seconds. Equal moments give all zeros
// and swapped false.
std::pair<TimeDiff, bool> timeDiff(int64_t a, int64_t b) {
    bool swapped = a < b;
    DateTable later = localDate(swapped ? b : a);
    DateTable earlier = localDate(swapped ? a : b);
    // Puts the later hour on the earlier moment's clock, so a daylight saving change between them
    // does not count as an hour. The result may be -1, which the borrow absorbs.
    int64_t laterHour = later.hour - (later.isdst ? 1 : 0) + (earlier.isdst ? 1 : 0);
    int64_t values[6][2] = {{later.sec, earlier.sec},   {later.min, earlier.min},     {laterHour, earlier.hour},
                            {later.day, earlier.day},   {later.month, earlier.month}, {later.year, earlier.year}};
    // A borrowed month is as long as the earlier date's month. Years have no limit because nothing
    // stands above them to borrow from.
    const int64_t limits[5] = {60, 60, 24, daysInMonth(earlier.year, earlier.month), 12};
    int64_t out[6];
    int64_t borrow = 0;
    for (int i = 0; i < 6; ++i) {
        int64_t d = values[i][0] - values[i][1] - borrow;
        borrow = 0;
        if (d < 0 && i < 5) {
            borrow = 1;
            d += limits[i];
        }
        out[i] = d;
    }
    return {TimeDiff{out[0], out[1], out[2], out[3], out[4], out[5]}, swapped};
}

std::optional<int64_t> parseHttpDate(std::string_view text) {
    // curl reads many date forms and rolls 31 Feb over into March; only the one form
    // servers send is taken, so the moment must write back as the same text.
    const auto comma = text.find(", ");
    if (comma == std::string_view::npos || comma == 0 || text.size() > 64) return std::nullopt;
    // curl_getdate needs a terminated string, which a string_view does not promise.
    const std::string whole(text);
    const time_t t = curl_getdate(whole.c_str(), nullptr);
    if (t < 0) return std::nullopt;
    const std::string written = engine::net::httpDate(static_cast<int64_t>(t));
    // Both sides are compared from after the comma, so the weekday name takes no part in the
    // match.
    if (written.substr(written.find(", ") + 2) != text.substr(comma + 2)) return std::nullopt;
    return static_cast<int64_t>(t);
}

engine::net::RequestId getServerTime(ServerTimeCallback callback) {
    std::string root = Const::serverRoot();
    std::string url = root.empty() ? "" : root + "service/status.php";
    engine::net::RequestParams params;
    params.timeout = 5000;
    return engine::net::request(
        url, "POST",
        [callback = std::move(callback)](const engine::net::NetworkEvent& e) {
            if (e.phase != "ended" || !callback) return;
            if (e.isError) {
                callback(std::nullopt);
                return;
            }
            if (e.status < 200 || e.status >= 300) return;
            auto body = engine::Value::parse(e.response);
            // A Date header alone is not enough, since practically any web server sends one; the
            // body must also parse and carry the expected status.
            if (!body || body->get("gm_status") != engine::Value("ok")) return;
            auto date = e.header("Date");
            if (!date) return;
            if (auto moment = parseHttpDate(*date)) callback(*moment);
        },
        params);
}

void getCurrentTime(ServerTimeCallback callback) { getServerTime(std::move(callback)); }

}  // namespace DateLib
