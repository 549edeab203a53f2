/*
 * Checks the countdown on a hand-advanced runtime clock and the file loader against a local
 * development server. The countdown is judged by the values its listener receives and the texts it
 * shows. The loader keeps its state in static functions, so the fixture stops it after each test,
 * and the run helper waits for the event that closes a whole queue.
 */
#include "Libs/timer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "Libs/Loader.h"
#include "app/CatalogFixture.h"
#include "engine/core/Runtime.h"
#include "engine/system/Paths.h"
#include "tools/devserver/DevServer.h"

using engine::Value;

namespace {

TEST(Countdown, TicksSecondsPlusOneTimesTrailingTheReport) {
    struct Case {
        int64_t seconds;
        std::vector<int64_t> reports;
        const char* lastShown[3];
    };
    // An empty report list selects the branch that checks the starting display: 3725 = 1 * 3600 +
    // 2 * 60 + 5. The other cases run to the end, where the last report is -1 while the text stays
    // at "00".
    const Case cases[] = {
        {0, {-1}, {"00", "00", "00"}},
        {2, {1, 0, -1}, {"00", "00", "00"}},
        {3725, {}, {"01", "02", "05"}},  // shown at the start: 1 h 2 min 5 s
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.seconds);
        engine::Runtime::reset(true);
        std::vector<int64_t> reports;
        timer::Options o;
        o.seconds = c.seconds;
        o.listener = [&](const Value& e) { reports.push_back(e.get("reCreationSec").asInt()); };
        auto cd = timer::create(nullptr, o);
        if (c.reports.empty()) {
            EXPECT_EQ(cd->hour->text(), c.lastShown[0]);
            EXPECT_EQ(cd->minute->text(), c.lastShown[1]);
            EXPECT_EQ(cd->second->text(), c.lastShown[2]);
            // Three ticks report 3725 - 1, - 2 and - 3; after the cancel, three more seconds must
            // add nothing.
            engine::runtime().advance(3000);
            EXPECT_EQ(reports, (std::vector<int64_t>{3724, 3723, 3722}));
            cd->cancelTimer();
            engine::runtime().advance(3000);
            EXPECT_EQ(reports.size(), 3u);
            continue;
        }
        // The first tick comes a full second after the start, so nothing may be reported at 999
        // ms.
        engine::runtime().advance(999);
        EXPECT_TRUE(reports.empty());
        // Runs past the seconds + 1 expected ticks, so a surplus report would show: for 2 seconds
        // the clock reaches 7999 ms, yet only three reports arrive.
        engine::runtime().advance(1000.0 * static_cast<double>(c.seconds + 5));
        EXPECT_EQ(reports, c.reports);
        EXPECT_EQ(cd->second->text(), c.lastShown[2]);
    }
}

class LibsLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        root = fixture::freshDir("loader");
        engine::system::setDataRoot(root.string());
        ASSERT_TRUE(server.start());
        devserver::DevResponse ok;
        ok.body = "bytes";
        server.reply("GET", "/a", ok);
        server.reply("GET", "/b", ok);
        devserver::DevResponse missing;
        missing.status = 404;
        server.reply("GET", "/gone", missing);
    }
    void TearDown() override {
        // The loader is stopped before its server and target folder go away.
        Loader::stop();
        server.stop();
        std::filesystem::remove_all(root);
    }
    Loader::Item item(const std::string& path, bool optional = false) {
        return {server.baseUrl() + path, path.substr(1) + ".bin", engine::system::BaseDir::Documents, optional};
    }
    std::vector<std::string> run(const std::vector<Loader::Item>& items) {
        std::vector<std::string> ends;
        Loader::download(items, [&](const engine::net::NetworkEvent& e) {
            if (e.phase != "began" && e.phase != "progress") ends.push_back(e.phase);
        });
        // "ended" closes one file; only "finalize" or "abort" closes the queue, so the wait goes
        // on past "ended".
        engine::runtime().runUntil([&] { return !ends.empty() && ends.back() != "ended"; }, 5000);
        return ends;
    }
    std::filesystem::path root;
    devserver::DevServer server;
};

TEST_F(LibsLoaderTest, OptionalFailuresAreSkippedRequiredOnesAbort) {
    // The last file answers "finalize" instead of "ended", so the two "ended" belong to /a and to
    // the optional file that got a 404.
    EXPECT_EQ(run({item("/a"), item("/gone", true), item("/b")}),
              (std::vector<std::string>{"ended", "ended", "finalize"}));
    EXPECT_EQ(Loader::status(), "ready");
    EXPECT_TRUE(std::filesystem::exists(root / "Documents" / "b.bin"));

    // The required file fails first and /a is not tried. The loader then stays busy until stop(),
    // so a new download is refused with a printed line.
    EXPECT_EQ(run({item("/gone"), item("/a")}), (std::vector<std::string>{"abort"}));
    EXPECT_EQ(Loader::status(), "busy");
    EXPECT_EQ(Loader::getQueueSize(), (std::pair<size_t, size_t>{0, 2}));
    testing::internal::CaptureStdout();
    Loader::download({item("/a")}, {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "thread is busy\n");
    Loader::stop();
    EXPECT_EQ(Loader::status(), "ready");
    // An empty list is refused even when the loader is ready.
    EXPECT_FALSE(Loader::canLoad({}));
    EXPECT_EQ(run({item("/a")}), (std::vector<std::string>{"finalize"}));
}

}  // namespace
