/*
 * Checks calendar differences, the local day, HTTP dates and the time taken from a server reply.
 * The DateLib tests call the functions directly, each under a ZoneGuard, because local time would
 * otherwise depend on the machine. The ServerClock tests run a loopback DevServer, point
 * Const::SERVER_PATH at it and pump the runtime until the request has ended. They tell apart three
 * results: a time, a callback with nothing, and no callback.
 */
#include "Libs/DateLib.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "Libs/networkConnection.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/net/Network.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"

namespace {

// Runs a block under a time zone and restores the previous one.
class ZoneGuard {
public:
    // The old value is copied into a string before setenv, because the pointer from getenv may not
    // survive the change. tzset makes the C library read TZ again.
    explicit ZoneGuard(const char* zone) {
        const char* old = std::getenv("TZ");
        had_ = old != nullptr;
        if (had_) old_ = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneGuard() {
        if (had_)
            ::setenv("TZ", old_.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    // Tells an unset TZ from one set to empty text, so that the destructor can unset it again.
    bool had_ = false;
    std::string old_;
};

// Differences are counted in calendar units, with a borrow from the next larger unit. In LeapFeb
// the seconds give 1 - 59 + 60 = 2, the borrows pass up through minutes and hours, and the days
// give 1 - 28 - 1 + 29 = 1, using the 29 days of February 2024.
TEST(DateLib, TimeDiffBorrowsInCalendarUnits) {
    ZoneGuard zone("UTC");
    struct Case {
        const char* name;
        DateLib::DateTable a, b;
        // The fields run from the smallest unit to the largest: YearBorrow's {0, 30, 2, 0, 0, 1}
        // is 30 minutes, 2 hours and 1 year.
        DateLib::TimeDiff diff;
        // True when the first moment is the earlier one; the difference itself stays positive
        // either way. Equal moments count as not swapped.
        bool swapped;
    };
    const Case cases[] = {
        // The day borrow adds the 31 days of January.
        {"JanToMar", {2023, 1, 31}, {2023, 3, 1}, {0, 0, 0, 1, 1, 0}, true},
        {"MarToJan", {2023, 3, 1}, {2023, 1, 31}, {0, 0, 0, 1, 1, 0}, false},
        {"LeapFeb", {2024, 2, 28, 23, 59, 59}, {2024, 3, 1, 0, 0, 1}, {2, 0, 0, 1, 0, 0}, true},
        {"YearBorrow", {2022, 12, 31, 23, 0, 0}, {2024, 1, 1, 1, 30, 0}, {0, 30, 2, 0, 0, 1}, true},
        {"Same", {2023, 5, 5, 5, 5, 5}, {2023, 5, 5, 5, 5, 5}, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto [diff, swapped] = DateLib::timeDiff(DateLib::toTime(c.a), DateLib::toTime(c.b));
        EXPECT_EQ(diff, c.diff);
        EXPECT_EQ(swapped, c.swapped);
    }
}

TEST(DateLib, TodayIsTheLocalMidnight) {
    ZoneGuard zone("Asia/Vladivostok");  // UTC+10
    engine::Runtime::reset(true);
    // Fixes the current time at an instant where the two zones disagree about the date, so a day
    // taken from UTC would give the 14th.
    engine::runtime().setEpochBase(1699970400);  // 2023-11-14 14:00 UTC, the 15th at 00:00 there
    DateLib::DateTable today = DateLib::getCurrentDateTable();
    EXPECT_EQ(today, (DateLib::DateTable{2023, 11, 15, 0, 0, 0, false}));
    // The clock stands exactly at local midnight, so turning today's table back into a time must
    // return the same number.
    EXPECT_EQ(DateLib::toTime(today), 1699970400);
    EXPECT_EQ(DateLib::getTomorrowDateTable().day, 16);
    EXPECT_EQ(DateLib::getTimeDay(), 86400);
}

// The text is in GMT whatever the local zone. Read as New York time, these November dates would
// come out five hours, or 18000 seconds, too late.
TEST(DateLib, HttpDates) {
    ZoneGuard zone("America/New_York");
    EXPECT_EQ(DateLib::parseHttpDate("Sun, 06 Nov 1994 08:49:37 GMT"), 784111777);
    EXPECT_EQ(DateLib::parseHttpDate("Tue, 14 Nov 2023 00:00:00 GMT"), 1699920000);
    // The parser wants the whole form: a weekday, a known month, a day that exists in it, GMT and
    // no text after it.
    for (const char* bad : {"", "06 Nov 1994 08:49:37 GMT", "Sun, 06 Nox 1994 08:49:37 GMT",
                            "Sun, 31 Feb 1994 08:49:37 GMT", "Sun, 06 Nov 1994 08:49:37 UTC",
                            "Sun, 06 Nov 1994 08:49:37 GMT junk"})
        EXPECT_FALSE(DateLib::parseHttpDate(bad)) << bad;
}

class ServerClock : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        ASSERT_TRUE(server.start());
        Const::resetSettings();
        // Set after resetSettings(), which would put the default path back.
        Const::SERVER_PATH = server.baseUrl() + "/scanword/4/";
    }
    void TearDown() override {
        server.stop();
        Const::resetSettings();
        engine::Runtime::reset(true);
    }
    // Asks the clock and waits for the request to end; nullopt when never called.
    std::optional<std::optional<int64_t>> ask() {
        // The outer optional says whether the callback ran, the inner one whether it was given a
        // time.
        std::optional<std::optional<int64_t>> got;
        DateLib::getServerTime([&](std::optional<int64_t> t) { got = t; });
        // The callback writes to the local variable got, so the request has to end before this
        // method returns.
        engine::runtime().runUntil([] { return engine::net::pendingCount() == 0; }, 6000);
        return got;
    }
    devserver::DevServer server;
};

TEST_F(ServerClock, AnswersOnlyAnOkReplyWithADate) {
    ZoneGuard zone("Asia/Kolkata");  // UTC+5:30: the moment must not move
    struct Case {
        const char* name;
        int status;
        const char* body;
        const char* date;
        // A plain nullopt here leaves the outer optional empty: the callback must not run at all.
        // This is not the same as the network error below, where it runs with nothing.
        std::optional<std::optional<int64_t>> expected;
    };
    const Case cases[] = {
        {"Ok", 200, R"({"gm_status":"ok"})", "Tue, 14 Nov 2023 00:00:00 GMT", std::optional<int64_t>(1699920000)},
        {"OkAfternoon", 200, R"({"gm_status":"ok","x":1})", "Sun, 06 Nov 1994 08:49:37 GMT",
         std::optional<int64_t>(784111777)},
        {"NotOk", 200, R"({"gm_status":"fail"})", "Tue, 14 Nov 2023 00:00:00 GMT", std::nullopt},
        {"NotJson", 200, "<html>", "Tue, 14 Nov 2023 00:00:00 GMT", std::nullopt},
        {"ServerError", 500, R"({"gm_status":"ok"})", "Tue, 14 Nov 2023 00:00:00 GMT", std::nullopt},
        {"BadDate", 200, R"({"gm_status":"ok"})", "yesterday", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        devserver::DevResponse r;
        r.status = c.status;
        r.body = c.body;
        r.headers = {{"Date", c.date}};
        server.reply("POST", "/service/status.php", r);
        // Forgets the previous case's request, so that a log of one entry proves that this case
        // sent exactly one.
        server.clearRequests();
        EXPECT_EQ(ask(), c.expected);
        auto log = server.requests();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].method, "POST");
        // SERVER_PATH ends in /scanword/4/, yet the request goes to the root of the host.
        EXPECT_EQ(log[0].path, "/service/status.php");
    }
}

TEST_F(ServerClock, TheLoopbackServerAnswersItsOwnClock) {
    devserver::installStatusRoute(server);
    const auto before = static_cast<int64_t>(std::time(nullptr));
    const auto got = ask();
    const auto after = static_cast<int64_t>(std::time(nullptr));
    ASSERT_TRUE(got && *got) << "an ok reply with a Date, as the game server's";
    // A Date header holds whole seconds, so one second of slack is left on each side of the
    // measured span.
    EXPECT_GE(**got, before - 1);
    EXPECT_LE(**got, after + 1);
}

TEST_F(ServerClock, NetworkErrorCallsBackWithNothing) {
    // The port is read while the server is up; once it has stopped, the address leads to a port
    // where it no longer listens.
    int port = server.port();
    server.stop();
    Const::SERVER_PATH = "http://127.0.0.1:" + std::to_string(port) + "/scanword/4/";
    EXPECT_EQ(ask(), std::optional<std::optional<int64_t>>(std::optional<int64_t>()));
    Const::SERVER_PATH = "";
    EXPECT_EQ(ask(), std::optional<std::optional<int64_t>>(std::optional<int64_t>()));
}

TEST_F(ServerClock, ReachabilityOfTheContentHost) {
    // The probe is aimed at the loopback server, so the answer must change when that server stops.
    Const::NETWORK_CHECK_PORT = server.port();
    EXPECT_TRUE(networkConnection::isAvailable());
    server.stop();
    EXPECT_FALSE(networkConnection::isAvailable());
    Const::resetSettings();  // the demo content over file:// has no host
    EXPECT_FALSE(networkConnection::isAvailable());
}

}  // namespace
