/*
 * Sends log records to a local server and follows them through answer, failure, storage on disk
 * and replay. Stopping the server and starting it on the same port plays a lost connection, and
 * building a new harness over the old data plays a restart of the program. A record without an
 * answer is kept as a file in the logs folder, and the next answered record sets off the replay of
 * what is waiting. Tests judge the outcome by queue size, files and requests received.
 */
#include "Libs/ServerLog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Model/Settings/ConfigManager.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"

using engine::Value;
namespace fs = std::filesystem;

namespace {

// A game server that answers "ok" for a known player and an error otherwise.
class ServerLogTest : public ::testing::Test {
protected:
    // The server has to run first, because the rest of the setup takes its port and base address.
    void SetUp() override {
        ASSERT_TRUE(server.start());
        port = server.port();
        route();
        fresh();
    }
    void TearDown() override {
        // The client side goes before the server, and the settings are restored last because they
        // are shared with other tests.
        h.reset();
        server.stop();
        Const::resetSettings();
    }
    void route() {
        server.route("POST", "/api/add/logs/index.php", [](const devserver::DevRequest& r, devserver::DevResponse& res) {
            auto form = r.form();
            bool known = form.count("user_id") && form.find("user_id")->second == "7";
            res.body = known ? R"({"state":"ok","message":"saved"})" : R"({"state":"error","message":"no such player"})";
        });
    }
    // A new run; the data root is kept across runs unless fresh data is asked for.
    void fresh(engine::testing::HarnessOptions o = {}) {
        // The old data is copied aside before its harness goes, then put in place of the new
        // harness's folder. The process id in the name keeps test processes running side by side
        // apart.
        std::string keep = h ? h->dataRoot() : "";
        if (h) {
            fs::path saved = fs::temp_directory_path() / ("serverlog-keep-" + std::to_string(::getpid()));
            fs::remove_all(saved);
            fs::copy(keep, saved, fs::copy_options::recursive);
            h.reset();
            h = std::make_unique<engine::testing::Harness>(o);
            fs::remove_all(h->dataRoot());
            fs::copy(saved, h->dataRoot(), fs::copy_options::recursive);
            fs::remove_all(saved);
            engine::system::setDataRoot(h->dataRoot());
        } else {
            h = std::make_unique<engine::testing::Harness>(o);
        }
        // The reset precedes the test server's address so that it cannot overwrite it; init comes
        // after both.
        Const::resetSettings();
        Const::API_PATH = server.baseUrl() + "/api/";
        ConfigManager::load();
        ServerLog::init();
        // Reads the member at the time of the call, so a test can change the hints between
        // records.
        ServerLog::setHintGetter([this] { return hints; });
    }
    fs::path logs() const { return fs::path(engine::system::baseDirPath(engine::system::BaseDir::Documents)) / "logs"; }
    size_t filesInLogs() const {
        // Iterating over a missing folder would throw, and here a missing folder simply means no
        // files.
        if (!fs::is_directory(logs())) return 0;
        return static_cast<size_t>(std::distance(fs::directory_iterator(logs()), fs::directory_iterator()));
    }
    // Sends one record and waits for its answer and any replay it starts.
    Value send(const std::optional<std::string>& type = "reward_video", const Value& extras = {}) {
        // Stays null if no answer arrives before the limit below. Waiting for the replay too lets
        // tests check the queue straight away.
        Value got;
        bool done = false;
        ServerLog::logHints(type, [&](const Value& r) { got = r, done = true; }, extras);
        h->runUntil([&] { return done && !ServerLog::isReplaying(); }, 20000);
        return got;
    }
    void down() { server.stop(); }
    // The same port is needed because queued records hold the full address they were meant for.
    // The route is set again after the restart.
    void up() {
        ASSERT_TRUE(server.start(port));
        route();
    }
    size_t posts() const {
        size_t n = 0;
        for (const auto& r : server.requests()) n += r.method == "POST";
        return n;
    }

    devserver::DevServer server;
    int port = 0;
    std::unique_ptr<engine::testing::Harness> h;
    Value hints = 12;
};

}  // namespace

TEST_F(ServerLogTest, RecordsCarryTheLedgerAndTheCallbackFollowsTheServersState) {
    // The hash holds "+", "/" and "=", which have a meaning of their own in a form body and must
    // be escaped.
    user() = Value::object({{"id", 7}, {"hash", "s3cr+t/="}});
    Value r = send("sync", Value::object({{"score", 40}, {"hints", 3}}));
    EXPECT_FALSE(r.get("isError").asBool());
    EXPECT_EQ(r.get("message").asText(), "saved");
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& req = requests[0];
    EXPECT_EQ(req.target.rfind("/api/add/logs/index.php?&unique_id=", 0), 0u);
    auto form = req.form();
    EXPECT_EQ(form.find("hash")->second, "s3cr+t/=");  // encoded on the way, so "+" stays a plus
    EXPECT_EQ(form.find("type")->second, "sync");
    EXPECT_EQ(form.find("device_id")->second, engine::data::base64Encode(engine::system::device().deviceId));
    // The value field is JSON wrapped in Base64; the hints of 3 given by the caller replace the 12
    // from the getter.
    auto value = engine::data::decode(engine::data::base64Decode(form.find("value")->second));
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, Value::object({{"hints", 3}, {"score", 40}}));  // the caller's hints win
    // A raw plus would be read as a space by a form decoder, so none may appear in the body,
    // Base64 fields included.
    EXPECT_EQ(req.body.find('+'), std::string::npos);

    // Without a user the id goes out empty and the server refuses the record. Absent hints become
    // an empty array.
    user() = Value();
    hints = Value();
    r = send(std::nullopt);
    EXPECT_TRUE(r.get("isError").asBool());
    EXPECT_EQ(r.get("message").asText(), "no such player");
    auto form2 = server.requests().back().form();
    EXPECT_EQ(form2.find("user_id")->second, "");
    EXPECT_EQ(form2.find("type")->second, "");
    EXPECT_EQ(*engine::data::decode(engine::data::base64Decode(form2.find("value")->second)),
              Value::object({{"hints", engine::Array{}}}));
    EXPECT_EQ(ServerLog::queueSize(), 0u);  // an answered record is never queued
}

TEST_F(ServerLogTest, InertBeforeInitSilentInTheSimulatorAndLoudWithoutAGetter) {
    // A harness built by hand has not called init, so logging returns 0 and sends nothing.
    h.reset();
    h = std::make_unique<engine::testing::Harness>();
    Const::API_PATH = server.baseUrl() + "/api/";
    bool called = false;
    EXPECT_EQ(ServerLog::logHints("x", [&](const Value&) { called = true; }), 0u);
    ServerLog::init();
    EXPECT_THROW(ServerLog::logHints("x"), engine::Error);

    engine::testing::HarnessOptions sim;
    sim.environment = "simulator";
    h.reset();
    h = std::make_unique<engine::testing::Harness>(sim);
    // Nothing should answer at this address, so a record that did go out would fail and show up in
    // the queue or on disk.
    Const::API_PATH = "http://127.0.0.1:1/api/";
    ServerLog::init();
    ServerLog::setHintGetter([] { return Value(1); });
    EXPECT_EQ(ServerLog::logHints("x", [&](const Value&) { called = true; }), 0u);
    h->advance(6000);
    EXPECT_FALSE(called);
    EXPECT_EQ(ServerLog::queueSize(), 0u);
    EXPECT_FALSE(fs::exists(logs()));
    EXPECT_EQ(server.requests().size(), 0u);
}

TEST_F(ServerLogTest, UnsentRecordsSurviveARestartAndGoOutAfterTheNextAnswer) {
    user() = Value::object({{"id", 7}});
    down();
    Value r = send();
    EXPECT_TRUE(r.get("isError").asBool());
    // The message comes from the server's answer, so a failed connection has none.
    EXPECT_FALSE(r.has("message"));
    EXPECT_EQ(ServerLog::queueSize(), 1u);
    ASSERT_EQ(filesInLogs(), 1u);
    // Queue files hold user data, so group and others must have no rights to them.
    auto mode = fs::status(fs::directory_iterator(logs())->path()).permissions();
    EXPECT_EQ(mode & (fs::perms::group_all | fs::perms::others_all), fs::perms::none);

    up();
    fresh();
    user() = Value::object({{"id", 7}});
    // The new record is answered first, and its success then sends the one left from the earlier
    // run.
    send();
    EXPECT_EQ(posts(), 2u);  // the new record and the queued one
    EXPECT_EQ(ServerLog::queueSize(), 0u);
    EXPECT_EQ(filesInLogs(), 0u);
}

TEST_F(ServerLogTest, ReplayStopsAfterFiveFailuresUntilARecordGetsThrough) {
    down();
    // One failed send queues its record and starts a replay, which gives up after five failures in
    // a row.
    send();
    EXPECT_EQ(ServerLog::failedReplays(), 5);
    EXPECT_FALSE(ServerLog::isReplaying());
    send();  // its own failure does not start a replay that could get further
    EXPECT_EQ(ServerLog::failedReplays(), 5);
    EXPECT_EQ(ServerLog::queueSize(), 2u);
    up();
    // An answered record sets the failure count back to 0 and lets both waiting records out, which
    // makes three posts.
    send();
    EXPECT_EQ(ServerLog::failedReplays(), 0);
    EXPECT_EQ(ServerLog::queueSize(), 0u);
    EXPECT_EQ(posts(), 3u);
}

TEST_F(ServerLogTest, TheQueueIsCappedAndRecordsForAnotherServerAreDropped) {
    // These files are written after init, and the queue size below shows that they are still
    // picked up.
    fs::create_directories(logs());
    std::string stale = engine::data::encode(
        Value::object({{"url", "http://elsewhere.invalid/add/logs/index.php?&unique_id=1"}, {"body", "a=1"}}));
    std::ofstream(logs() / "1") << stale;
    std::ofstream(logs() / "broken") << "not json";
    // Adds 999 records to the one for another server, which makes the queue exactly 1000. The file
    // that is not JSON does not count as a record.
    for (int i = 2; i <= 1000; ++i)
        std::ofstream(logs() / std::to_string(100000 + i))
            << engine::data::encode(Value::object({{"url", Const::API_PATH + "add/logs/index.php?&unique_id=" +
                                                              std::to_string(100000 + i)},
                                                   {"body", "a=1"}}));
    down();
    send();
    EXPECT_EQ(ServerLog::queueSize(), 999u);  // the stale one went on the first replay, the new one did not fit
    EXPECT_FALSE(fs::exists(logs() / "1"));
    EXPECT_EQ(ServerLog::failedReplays(), 5);
}

TEST_F(ServerLogTest, ClearCasheRemovesTheFolderAndALaterFailureMakesItAgain) {
    down();
    send();
    ASSERT_TRUE(fs::exists(logs()));
    ServerLog::clearCashe();
    EXPECT_FALSE(fs::exists(logs()));
    // Clearing removes the files but not the records held in memory, so the queue still has one.
    EXPECT_EQ(ServerLog::queueSize(), 1u);
    send();
    EXPECT_EQ(ServerLog::queueSize(), 2u);
    // The folder is made again for the new record alone; the earlier one stays in memory and is
    // not written a second time.
    EXPECT_EQ(filesInLogs(), 1u);
}
