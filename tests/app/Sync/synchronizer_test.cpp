/*
 * Checks how a player's progress and settings are exchanged with a test server, and which copy
 * survives when the two sides differ. Progress rows live in the catalogue database, where is_sync
 * 0 means waiting for upload and a null or the text NULL means in step. Settings live in
 * ConfigManager and its config.json, and the score decides between copies. An exchange test sets
 * up both sides, starts the call with a listener, drains the runtime until the replies have been
 * handled, then reads rows, requests or settings back.
 */
#include "synchronizer.h"

#include <sqlite3.h>

#include "Model/Scanword/ScanwordStorage.h"
#include "apiServer.h"
#include "app/Sync/SyncFixture.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

using engine::Array;
using engine::Value;
using json = nlohmann::json;

namespace {

// Tells a real null from the text NULL, which these tests also store in is_sync; after an accepted
// upload the cell must hold the real one.
bool isNullCell(const Value& v) { return v.isNull(); }

}  // namespace

// Which copy of a puzzle's progress survives a merge, by row state.
TEST_F(SyncTest, MergePicksTheFurtherCopy) {
    struct Case {
        const char* what;
        Value percent, words, isSync;  // local
        json server;                   // without scanword_id
        bool serverWins;
        bool markedForUpload;  // the local row ends waiting for upload
    };
    // A dirty row gives way only to a copy that is further: a completion beats any number of ids,
    // otherwise the id counts are compared. In the first case 3 ids beat 2, so percent becomes 60,
    // and the row still waits for upload. An in-step row also takes an equal copy, as with [1]
    // against [2], and if the local copy is further it is kept and marked for upload.
    const Case cases[] = {
        {"dirty, server has more ids", 40, "[1,2]", 0, {{"percent", 60}, {"words_ids", "[1,2,3]"}}, true, true},
        {"dirty, equal counts keep local", 40, "[1,2]", 0, {{"percent", 45}, {"words_ids", "[3,4]"}}, false, true},
        {"dirty, fewer server ids keep local", 40, "[1,2]", 0, {{"percent", 20}, {"words_ids", "[3]"}}, false,
         true},
        {"dirty half-solved loses to a completion", 90, "[1,2,3,4,5]", 0, {{"percent", 100}, {"words_ids", "[]"}},
         true, true},
        {"dirty completion beats many ids", 100, "[]", 0, {{"percent", 80}, {"words_ids", "[1,2,3,4,5,6]"}}, false,
         true},
        {"in step, server further", 10, "[1]", "NULL", {{"percent", 50}, {"words_ids", "[1,2]"}}, true, false},
        {"in step, server equal takes the server's", 10, "[1]", Value(), {{"percent", 11}, {"words_ids", "[2]"}}, true,
         false},
        {"in step, stale server copy is repaired", 100, "[]", "NULL", {{"percent", 50}, {"words_ids", "[1,2]"}},
         false, true},
        {"in step, server without words_ids", 0, "", "NULL", {{"percent", 0}}, true, false},
    };
    int id = 0;
    Array serverRows;
    for (const auto& c : cases) {
        ++id;
        put(id, c.percent, c.words, c.isSync);
        json s = c.server;
        s["scanword_id"] = id;
        serverRows.push_back(Value::fromJson(s));
    }
    synchronizer::mergeServerProgress(serverRows);
    id = 0;
    for (const auto& c : cases) {
        ++id;
        SCOPED_TRACE(c.what);
        Value r = row(id);
        if (c.serverWins) {
            EXPECT_EQ(r.get("percent"), Value::fromJson(c.server["percent"]));
            EXPECT_EQ(r.get("words_ids"), c.server.contains("words_ids") ? Value::fromJson(c.server["words_ids"])
                                                                         : Value("NULL"));
            // The server rows carry no status, so the merge must write 0; the -1 default makes a
            // non-numeric cell fail instead of passing as 0.
            EXPECT_EQ(r.get("status").asInt(-1), 0);
        } else {
            EXPECT_EQ(r.get("percent"), c.percent);
            EXPECT_EQ(r.get("words_ids"), c.words);
        }
        EXPECT_EQ(r.get("is_sync") == Value(0), c.markedForUpload) << r.dump();
    }
}

// A server that appends each upload answers several rows for one puzzle. Each
// row is judged against what the merge has left so far, so the outcome is the
// same in either order and a completion is never lowered.
TEST_F(SyncTest, DuplicateServerRowsMergeAlikeInEitherOrder) {
    struct Case {
        const char* what;
        Value percent, words, isSync;  // local
        json first, second;            // the two server rows, without scanword_id
        int endPercent;
        const char* endWords;
        bool markedForUpload;
    };
    const json done = {{"percent", 100}, {"words_ids", "[]"}};
    // A completed local row in step, met by 60 and 100, ends unmarked because one server row has
    // the completion; met by 60 and 20 it ends marked. In the last case both rows have 50 percent
    // and two ids, and [3,4], with solving_time 40 against 30, has to win in either order, so
    // arrival cannot settle the tie.
    const Case cases[] = {
        {"in step, a completion and a later half row", 40, "[1,2]", "NULL", done,
         {{"percent", 60}, {"words_ids", "[1,2,3]"}}, 100, "[]", false},
        {"dirty, a completion and a later half row", 40, "[1,2]", 0, done,
         {{"percent", 60}, {"words_ids", "[1,2,3]"}}, 100, "[]", true},
        {"dirty completion, two weaker rows", 100, "[]", 0, {{"percent", 60}, {"words_ids", "[1,2,3]"}},
         {{"percent", 80}, {"words_ids", "[1,2,3,4]"}}, 100, "[]", true},
        {"in step completion, one row as far", 100, "[]", Value(), {{"percent", 60}, {"words_ids", "[1,2,3]"}}, done,
         100, "[]", false},
        {"in step completion, both rows stale", 100, "[]", "NULL", {{"percent", 60}, {"words_ids", "[1,2,3]"}},
         {{"percent", 20}, {"words_ids", "[1]"}}, 100, "[]", true},
        {"in step, two half rows", 10, "[1]", "NULL", {{"percent", 30}, {"words_ids", "[1,2]"}},
         {{"percent", 50}, {"words_ids", "[1,2,3]"}}, 50, "[1,2,3]", false},
        {"in step, two rows as far as each other", 10, "[1]", "NULL",
         {{"percent", 50}, {"words_ids", "[1,2]"}, {"solving_time", 30}},
         {{"percent", 50}, {"words_ids", "[3,4]"}, {"solving_time", 40}}, 50, "[3,4]", false},
    };
    for (const auto& c : cases) {
        for (bool reversed : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (reversed ? ", reversed" : ""));
            // Rewritten for each order, so the reversed pass starts from the same local state and
            // not from the first merge's result.
            put(1, c.percent, c.words, c.isSync);
            json a = c.first, b = c.second;
            a["scanword_id"] = b["scanword_id"] = 1;
            Array rows = {Value::fromJson(reversed ? b : a), Value::fromJson(reversed ? a : b)};
            synchronizer::mergeServerProgress(rows);
            Value r = row(1);
            EXPECT_EQ(r.get("percent").asInt(-1), c.endPercent);
            EXPECT_EQ(r.get("words_ids").asText(), c.endWords);
            EXPECT_EQ(r.get("is_sync") == Value(0), c.markedForUpload) << r.dump();
        }
    }
}

// Rows that cannot be read change nothing; the rest of the reply still counts.
TEST_F(SyncTest, MalformedServerRowsChangeNothing) {
    for (int id = 1; id <= 6; ++id) put(id, 10, "[1]", "NULL");
    // An id of 1.5 must not be cut to 1, a percent of 150 is out of range and 55.5 is not whole,
    // so rows 1, 2 and 4 keep their 10. Numbers sent as text are accepted: the last entry
    // completes row 5 and stores its status 2.
    Array rows = {
        Value::object({{"scanword_id", "abc"}, {"percent", 100}}),
        Value::object({{"scanword_id", 1.5}, {"percent", 100}}),
        Value::object({{"scanword_id", 2}, {"percent", 150}}),
        Value::object({{"scanword_id", 3}, {"percent", "много"}}),
        Value::object({{"scanword_id", 4}, {"percent", 55.5}}),
        Value("not a row"),
        Value::object({{"percent", 100}}),
        Value::object({{"scanword_id", 999}, {"percent", 100}}),  // not in this catalogue
        Value::object({{"scanword_id", "5"}, {"percent", "100"}, {"words_ids", "[]"}, {"status", 2}}),
    };
    synchronizer::mergeServerProgress(rows);
    for (int id : {1, 2, 3, 4, 6}) EXPECT_EQ(row(id).get("percent").asInt(), 10) << id;
    EXPECT_EQ(row(5).get("percent").asInt(), 100);
    EXPECT_EQ(row(5).get("status").asInt(), 2);
    EXPECT_TRUE(SQLiteHelper::execQuery(catalog(), "SELECT id FROM scanword WHERE id = 999").empty());
}

// 2,500 rows go in transactions of 1000, 1000 and 500; a failing statement
// rolls back its own batch, and the batches left are journaled unrun.
TEST_F(SyncTest, MergeRunsInBatchesAndSurvivesAFailingOne) {
    SQLiteHelper::execQuery(catalog(), "DELETE FROM scanword");
    SQLiteHelper::execQuery(catalog(), "BEGIN");
    for (int i = 1; i <= 2500; ++i)
        SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword (id, name, path, percent, words_ids) VALUES (?, ?, ?, 0, '')",
                                {i, "s", "p" + std::to_string(i)});
    SQLiteHelper::execQuery(catalog(), "COMMIT");
    Array rows;
    for (int i = 1; i <= 2500; ++i)
        rows.push_back(Value::object({{"scanword_id", i}, {"percent", 100}, {"words_ids", "[]"}}));

    synchronizer::mergeServerProgress(rows);
    auto begin = journal("updateScanwords(begin)");
    ASSERT_EQ(begin.size(), 1u);
    EXPECT_EQ(begin[0].get("queriesCount").asInt(), 3);
    EXPECT_TRUE(begin[0].get("systemMemory").isNumber());
    EXPECT_EQ(journal("updateScanwords(end)").size(), 1u);
    EXPECT_TRUE(journal("updateScanwords(insert)").empty());
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT COUNT(*) AS n FROM scanword WHERE percent = 100")[0]
                  .get("n")
                  .asInt(),
              2500);

    // The second batch meets a statement the database refuses.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET percent = 0");
    // Id 1500 lies in the second batch, 1001 to 2000, so there is a finished batch before the
    // failure and an unrun one after it.
    SQLiteHelper::execQuery(catalog(),
                            "CREATE TRIGGER refuse BEFORE UPDATE ON scanword WHEN NEW.id = 1500 "
                            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    synchronizer::mergeServerProgress(rows);
    auto errors = journal("updateScanwords(insert)");
    ASSERT_EQ(errors.size(), 2u);  // the failing batch and the one left over
    EXPECT_NE(errors[0].get("error").asText().find("refused"), std::string::npos);
    auto count = [&](int from, int to) {
        return SQLiteHelper::execQuery(catalog(),
                                       "SELECT COUNT(*) AS n FROM scanword WHERE percent = 100 AND id BETWEEN ? AND ?",
                                       {from, to})[0]
            .get("n")
            .asInt();
    };
    EXPECT_EQ(count(1, 1000), 1000);
    // Ids 1001 to 1499 come before the refused one in the same batch, so finding none of them at
    // 100 shows the rollback; 2001 to 2500 were never run.
    EXPECT_EQ(count(1001, 2500), 0);
    EXPECT_EQ(sqlite3_get_autocommit(catalog().handle()), 1) << "a transaction was left open";
    // One entry comes from each merge, so the end is journaled after a failure as well.
    EXPECT_EQ(journal("updateScanwords(end)").size(), 2u);
}

// The upload: what goes, what "ok" clears, and a change made while it flies.
TEST_F(SyncTest, UploadClearsOnlyRowsStillAsSent) {
    put(1, 100, "[1,2,3]", 0);
    put(2, 30, "[4]", 0);
    put(3, 30, "[5]", 0);
    // Row 4 is in step and must stay out of the upload, which leaves three rows to send.
    put(4, 30, "[6]", "NULL");
    devserver::DevResponse held;
    held.hang = true;
    held.contentType = "application/json";
    held.body = R"({"message":"ok"})";
    server.reply("POST", "/game/set/scanwords/", held);
    synchronizer::sendNotSyncScanwordsToServer();
    // The request must have reached the server before the word is saved; saved earlier, [4,7]
    // would be what was sent and row 2 would be cleared.
    ASSERT_TRUE(engine::runtime().runUntil([&] { return server.hanging() > 0; }, 3000));
    // A word is solved on puzzle 2 while its upload is in flight.
    ScanwordStorage::saveWords(2, "[4,7]");
    server.release();
    ASSERT_TRUE(drain());

    auto sent = json::parse(server.requests().back().form().find("scanwords")->second);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0]["id"], 1);
    EXPECT_EQ(sent[0]["words_ids"], "[]");  // finished rows travel without ids
    EXPECT_TRUE(isNullCell(row(1).get("is_sync")));
    EXPECT_EQ(row(1).get("words_ids").asText(), "[1,2,3]");
    // Sent as [4] but now [4,7], so the ok does not cover it; clearing the mark would keep the new
    // word from being uploaded.
    EXPECT_EQ(row(2).get("is_sync"), Value(0));
    EXPECT_TRUE(isNullCell(row(3).get("is_sync")));
    EXPECT_EQ(row(4).get("is_sync"), Value("NULL"));

    // Any reply but "ok" leaves the rows waiting.
    server.reply("POST", "/game/set/scanwords/", devserver::DevResponse{200, {}, R"({"message":"later"})"});
    synchronizer::sendNotSyncScanwordsToServer();
    ASSERT_TRUE(drain());
    EXPECT_EQ(row(2).get("is_sync"), Value(0));
}

TEST_F(SyncTest, FinishingAPuzzleMarksItForUpload) {
    put(1, 50, "[1]", "NULL");
    ScanwordStorage::setScanwordStatusComplete(1);
    EXPECT_EQ(row(1).get("percent").asInt(), 100);
    EXPECT_EQ(row(1).get("is_sync"), Value(0));
    // Complete already and in step: nothing new to send.
    put(2, 100, "[]", Value());
    ScanwordStorage::setScanwordStatusComplete(2);
    EXPECT_TRUE(isNullCell(row(2).get("is_sync")));
}

TEST_F(SyncTest, EmptyServerListMergesAndUploadsNothing) {
    put(1, 30, "[1]", 0);
    Value heard;
    // Row 1 is waiting, yet an empty list from the server ends the step without a merge or an
    // upload, and the row keeps its mark.
    synchronizer::syncDb([&](const Value& e) { heard = e; });
    ASSERT_TRUE(drain());
    EXPECT_EQ(heard, Value::object({{"phase", "ended"}}));
    EXPECT_EQ(requestsTo("set/scanwords/"), 0u);
    EXPECT_TRUE(journal("updateScanwords(begin)").empty());
    EXPECT_EQ(row(1).get("is_sync"), Value(0));
}

// Settings: the copy with the higher score wins; the device keeps its own
// sign-in and sync keys; a refused or missing reply never overwrites.
TEST_F(SyncTest, SettingsFollowTheHigherScore) {
    struct Case {
        const char* what;
        int localScore;
        json serverSettings;  // null: no settings stored
        bool serverWins;
    };
    // The last four keys are the server copy's own sign-in and sync values; when this copy wins
    // they must not reach the device.
    const json full = {{"rating", 50},     {"solved", 9},           {"sound", 1},
                       {"filter", "new"},  {"hints", {{"count", 77}, {"reward", 2}, {"unixtime", 5}}},
                       {"appleId", "other-apple"}, {"lastTimeSync", 1}, {"last_user_id", 99},
                       {"user", {{"id", 99}, {"hash", "theirs"}}}};
    // In the partial case 40 beats 10, so the rating is taken, but the text values for sound and
    // the hint count are not usable numbers and the local 0 and 3 stay.
    const Case cases[] = {
        {"server higher", 10, full, true},
        {"equal", 50, full, false},
        {"server lower", 60, full, false},
        {"nothing stored", 10, nullptr, false},
        {"partial and ill-typed copy", 10, {{"rating", 40}, {"sound", "loud"}, {"hints", {{"count", "many"}}}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            std::lock_guard<std::mutex> lock(game->mu);
            game->settings.erase("7");
            if (!c.serverSettings.is_null()) game->settings["7"] = c.serverSettings;
        }
        ConfigManager::resetConfig();
        ConfigManager::addScore(c.localScore);
        ConfigManager::setSound(0);
        ConfigManager::setAppleId("mine-apple");
        ConfigManager::setLastTimeSync(1234);
        ConfigManager::setFilter("all");
        ConfigManager::addHints(3);
        // Saved so that memory and config.json start equal; the checks below read both, as a
        // winning server copy has to reach the file and the live settings.
        ConfigManager::save();
        server.clearRequests();
        Value heard;
        synchronizer::syncSettings([&](const Value& e) { heard = e; });
        ASSERT_TRUE(drain());
        EXPECT_EQ(heard, Value::object({{"phase", "ended"}}));
        // When the local copy is kept, even on a tie or with nothing stored, it is uploaded once;
        // when the server's wins, nothing is sent back.
        EXPECT_EQ(requestsTo("set/settings/"), c.serverWins ? 0u : 1u);
        auto file = json::parse(*engine::system::readFile(
            engine::system::pathForFile("config.json", engine::system::BaseDir::Documents)));
        if (c.serverWins) {
            EXPECT_EQ(ConfigManager::getScore(), c.serverSettings["rating"].get<int>()) << "memory reloaded";
            EXPECT_EQ(file["rating"], c.serverSettings["rating"]);
            bool full = c.serverSettings.contains("solved");
            EXPECT_EQ(ConfigManager::getSound(), full ? 1 : 0);
            EXPECT_EQ(ConfigManager::getFilter(), full ? "new" : "all");
            EXPECT_EQ(ConfigManager::getHints(), full ? 77 : 3);
        } else {
            EXPECT_EQ(ConfigManager::getScore(), c.localScore);
            std::lock_guard<std::mutex> lock(game->mu);
            EXPECT_EQ(game->settings["7"]["rating"], c.localScore);
            // The uploaded copy must leave out the user entry, which holds the hash.
            EXPECT_FALSE(game->settings["7"].contains("user"));
        }
        EXPECT_EQ(ConfigManager::getAppleId(), "mine-apple");
        EXPECT_EQ(ConfigManager::getLastTimeSync(), 1234);
        EXPECT_EQ(ConfigManager::canonicalId(ConfigManager::getlastUserId()), "7");
        EXPECT_EQ(file["user"]["id"], 7);
        EXPECT_EQ(file["user"]["hash"], "h+/=");
    }
}

TEST_F(SyncTest, UnansweredSettingsReadUploadsNothing) {
    devserver::DevResponse held;
    held.hang = true;
    server.reply("POST", "/game/get/settings/", held);
    Value heard;
    synchronizer::syncSettings([&](const Value& e) { heard = e; });
    // The drain must outlast the request timeout, as the held reply ends in no other way.
    ASSERT_TRUE(drain(apiServer::kTimeoutMs + 2000));
    server.release();
    EXPECT_EQ(heard, Value::object({{"phase", "ended"}, {"isError", true}}));
    // No answer is not the same as nothing stored: uploading here could replace a server copy with
    // a higher score.
    EXPECT_EQ(requestsTo("set/settings/"), 0u);
}

TEST_F(SyncTest, FullSyncStepsAndTheTimeOfTheSync) {
    // -1 is a marker the sync would overwrite if it stored a time, so it shows below that a failed
    // step leaves the time alone.
    ConfigManager::setLastTimeSync(-1);
    put(1, 30, "[1]", 0);
    // Settings step fails: the progress step still runs and the time stays.
    server.route("POST", "/game/get/settings/", [](const devserver::DevRequest&, devserver::DevResponse& res) {
        res.hang = true;
    });
    std::vector<Value> heard;
    synchronizer::syncFull([&](const Value& e) { heard.push_back(e); });
    // Half of this value, in seconds, is the start-up step's 10 s limit on the splash screen.
    EXPECT_EQ(synchronizer::getMaxTimeSync(), 20);
    ASSERT_TRUE(drain(apiServer::kTimeoutMs + 3000));
    server.release();
    // Two steps run but the listener hears one event, and the failure of the first still shows in
    // isError although the second went on.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Value::object({{"phase", "ended"}, {"isError", true}}));
    EXPECT_EQ(requestsTo("get/scanwords/"), 1u);
    EXPECT_EQ(ConfigManager::getLastTimeSync(), -1);

    // Both steps answer: the time of the sync is stored.
    server.route("POST", "/game/get/settings/", [](const devserver::DevRequest&, devserver::DevResponse& res) {
        res.body = "{}";
    });
    heard.clear();
    const int64_t before = engine::runtime().epochSeconds();
    synchronizer::syncFull([&](const Value& e) { heard.push_back(e); });
    ASSERT_TRUE(drain());
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], Value::object({{"phase", "ended"}, {"isError", false}}));
    // The exchange takes time of its own, so the stored moment lies within it.
    EXPECT_GE(ConfigManager::getLastTimeSync(), before);
    EXPECT_LE(ConfigManager::getLastTimeSync(), engine::runtime().epochSeconds());
}

TEST_F(SyncTest, IdWithoutHashHasNoSteps) {
    user().erase("hash");
    // An id alone counts as signed in, but the sync also needs the hash; without it there are no
    // requests and the listener is never called, so a caller waiting for the end event needs a
    // limit of its own, as the start-up step has.
    EXPECT_TRUE(apiServer::isSingIn());
    int calls = 0;
    synchronizer::syncFull([&](const Value&) { ++calls; });
    EXPECT_EQ(synchronizer::getMaxTimeSync(), 0);
    ASSERT_TRUE(drain());
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(SyncTest, StopCancelsTheLatestRequest) {
    devserver::DevResponse held;
    held.hang = true;
    server.reply("POST", "/game/get/scanwords/", held);
    int calls = 0;
    synchronizer::syncDb([&](const Value&) { ++calls; });
    // Waiting for the server to hold the request makes sure there is one in flight to cancel.
    ASSERT_TRUE(engine::runtime().runUntil([&] { return server.hanging() > 0; }, 3000));
    synchronizer::stop();
    server.release();
    ASSERT_TRUE(drain());
    EXPECT_EQ(calls, 0);
}

// The dormant members write marks, comment counts and an id range's info.
TEST_F(SyncTest, MarksCommentCountsAndInfo) {
    // syncMarsk asks the server only while the catalogue has no marks, so the column is cleared
    // first.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET mark = NULL, comments_count = NULL");
    {
        std::lock_guard<std::mutex> lock(game->mu);
        // Marks 4 and 5 must come out as their mean, 4.5.
        game->marks["2"] = {4, 5};
        game->comments["3"] = {{{"user_name", "a"}, {"comment", "b"}}};
    }
    int ended = 0;
    // The comparison adds 1 only for exactly the plain ended event, so the total of 2 checks the
    // content of both answers as well as their number.
    synchronizer::syncMarsk([&](const Value& e) { ended += e == Value::object({{"phase", "ended"}}); });
    synchronizer::CommentsCount([&](const Value& e) { ended += e == Value::object({{"phase", "ended"}}); });
    ASSERT_TRUE(drain());
    EXPECT_EQ(ended, 2);
    EXPECT_DOUBLE_EQ(row(2).get("mark").asNumber(), 4.5);
    EXPECT_EQ(row(3).get("comments_count").asInt(), 1);
    // The catalogue holds marks now: no request, an answer at once.
    server.clearRequests();
    synchronizer::syncMarsk([&](const Value&) { ++ended; });
    // Checked without a drain, which proves the listener ran inside the call.
    EXPECT_EQ(ended, 3);
    Value info;
    synchronizer::syncInfoScanwords([&](const Value& e) { info = e; }, 1, 5);
    ASSERT_TRUE(drain());
    EXPECT_EQ(info.get("isError"), Value(false));
    EXPECT_EQ(info.get("data").size(), 2u);
}
