/*
 * Keeps a running total of app time in the preferences and derives two other times from stored
 * data: the best solving time from the catalogue and the player's joining date from the
 * configuration. Failed lookups and unreadable values come back as 0.
 */
#include "Model/timeEvents.h"

#include <ctime>
#include <regex>

#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "engine/core/Runtime.h"
#include "engine/system/Preferences.h"

namespace timeEvents {

double getSumTimeSessions() {
    auto v = engine::system::preferences().getNumber(kSumTimeSessions);
    return v ? *v : 0;
}

void updateSumTimeSessions() {
    engine::system::preferences().setValue(kSumTimeSessions, getSumTimeSessions() + engine::runtime().getTimer());
}

int64_t getBestSolvingTime() {
    try {
        auto rows = SQLiteHelper::execQuery(
            catalog(), "SELECT MIN(solving_time) AS best_solving_time FROM scanword WHERE percent >= 100");
        // MIN over no matching rows still yields one row holding NULL, which is neither number nor
        // text and falls through to the final 0.
        if (rows.empty()) return 0;
        const auto& v = rows.front().get("best_solving_time");
        if (v.isNumber()) return v.asInt();
        // Text that is not a number makes stoll throw, and the catch turns that into 0 too.
        if (v.isText()) return std::stoll(v.asText());
    } catch (const std::exception&) {
    }
    return 0;
}

int64_t convertUnixtimeToDate(const std::string& text) {
    // Whole runs of at most 9 digits, so none overflows; a longer one is no date.
    static const std::regex kDate(
        R"((?:^|[^0-9])(\d{1,9})-(\d{1,9})-(\d{1,9})\s+(\d{1,9}):(\d{1,9}):(\d{1,9})(?:$|[^0-9]))");
    std::smatch m;
    if (!std::regex_search(text, m, kDate)) return 0;
    std::tm t{};
    // tm counts years from 1900 and months from 0, so "2024-03-05" gives 124 and 2.
    t.tm_year = std::stoi(m[1]) - 1900;
    t.tm_mon = std::stoi(m[2]) - 1;
    t.tm_mday = std::stoi(m[3]);
    t.tm_hour = std::stoi(m[4]);
    t.tm_min = std::stoi(m[5]);
    t.tm_sec = std::stoi(m[6]);
    // A negative value lets mktime work out whether daylight saving time applies on that date.
    t.tm_isdst = -1;
    // mktime rolls fields that are out of range over, so month 13 becomes January of the next
    // year.
    const std::time_t r = std::mktime(&t);
    return r == static_cast<std::time_t>(-1) ? 0 : static_cast<int64_t>(r);
}

int64_t getUserDateAdded() {
    const auto v = ConfigManager::getUser().get("date_added");
    if (!v.isText()) return 0;
    return convertUnixtimeToDate(v.asText());
}

}  // namespace timeEvents
