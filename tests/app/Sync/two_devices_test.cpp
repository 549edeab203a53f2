// Two devices of one player against the loopback game server. Each device is
// a data root with its own catalogue and "config.json"; switching resets the
// runtime and loads that root, as a second phone would start. The play screen
// is stood in for by the storage calls it makes (a solved word, the last word,
// leaving the scene), so every order of syncs below is the one a player makes.
#include <map>
#include <set>

#include "Model/Scanword/ScanwordStorage.h"
#include "PostSocial/UserLogin.h"
#include "apiServer.h"
#include "app/Sync/SyncFixture.h"
#include "engine/data/Md5.h"
#include "engine/system/Device.h"
#include "engine/system/Paths.h"

using engine::Value;
using json = nlohmann::json;

namespace {

struct Rank {
    bool complete = false;
    size_t solved = 0;
    bool operator<(const Rank& o) const { return complete != o.complete ? !complete : solved < o.solved; }
};

Rank rankOf(const Value& percent, const Value& words) {
    Rank r;
    r.complete = percent.asInt() >= 100;
    auto parsed = words.isText() ? Value::parse(words.asText()) : std::nullopt;
    r.solved = parsed && parsed->isArray() ? parsed->size() : 0;
    return r;
}

constexpr int kPuzzles = 12;

}  // namespace

class TwoDevicesTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        {
            std::lock_guard<std::mutex> lock(game->mu);
            game->users[0].email = "a@x.ru";
            game->users[0].credential = engine::data::md5Hex("pw" + std::string("a@x.ru"));
        }
        installRoutes();
    }
    // The loopback's game routes, with a settings read that can be held for one row.
    void installRoutes() {
        devserver::installGameServerRoutes(server, game);
        server.route("POST", "/game/get/settings/", [this](const devserver::DevRequest& r, devserver::DevResponse& res) {
            std::lock_guard<std::mutex> lock(game->mu);
            if (hangSettings) {
                res.hang = true;
                return;
            }
            res.contentType = "application/json";
            auto f = r.form();
            const auto* u = game->userById(f.find("user_id")->second);
            if (!u || u->hash != f.find("hash")->second) {
                res.body = R"({"message":"auth"})";
                return;
            }
            auto it = game->settings.find(u->id);
            res.body = it == game->settings.end() ? "{}" : json{{"settings", it->second}}.dump();
        });
    }
    void use(const std::string& device, bool signedIn = true) {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        auto root = dir / device;
        bool fresh = !std::filesystem::exists(root / "catalog.db");
        std::filesystem::create_directories(root);
        engine::system::setDataRoot(root.string());
        engine::system::setDevice(engine::system::defaultDevice("android", false));
        ASSERT_TRUE(catalog().open((root / "catalog.db").string()));
        if (fresh) fixture::makeCatalog(catalog(), kPuzzles, 1);
        SQLiteHelper::trySetDefault(catalog(), "scanword", "is_sync", "NULL");  // as every start does
        ConfigManager::load();
        user() = ConfigManager::getUser();
        if (fresh && signedIn) {
            signIn();
            ConfigManager::setUser(user());
        }
        current = device;
        checkRows("start");
    }
    // The play screen's calls: a solved word, the last word, leaving the scene.
    void solve(int id, const std::string& words) {
        ScanwordStorage::saveWords(id, words);
        ScanwordStorage::trySetStatusFromOpenNewToBegan(id);
        checkRows("solve");
    }
    void finish(int id) {
        ScanwordStorage::setScanwordStatusComplete(id);
        ConfigManager::addScore(10);
        finished.insert(id);
        checkRows("finish");
    }
    void leave() {
        synchronizer::sendNotSyncScanwordsToServer();
        synchronizer::syncSettings();
        ASSERT_TRUE(drain());
        checkRows("leave");
    }
    // The profile's sync button, or the start-up step's sync when markAll is false.
    bool fullSync(bool markAll = true) {
        if (markAll) ScanwordStorage::setNotSyncStatus();
        Value heard;
        synchronizer::syncFull([&](const Value& e) { heard = e; });
        EXPECT_TRUE(drain(3 * apiServer::kTimeoutMs));
        EXPECT_EQ(heard.get("phase").asText(), "ended");
        ConfigManager::load();
        checkRows("full sync");
        return !heard.get("isError").truthy();
    }
    // No step may lower a device's row.
    void checkRows(const char* step) {
        auto rows = SQLiteHelper::execQuery(catalog(), "SELECT id, percent, words_ids FROM scanword");
        for (const auto& r : rows) {
            int id = static_cast<int>(r.get("id").asInt());
            Rank now = rankOf(r.get("percent"), r.get("words_ids"));
            Rank& best = highest[current][id];
            EXPECT_FALSE(now < best) << current << " puzzle " << id << " lowered at " << step;
            if (best < now) best = now;
        }
    }
    // The closing round A, B, A (and every other device) and what must hold after it.
    void roundAndCheck(const char* row) {
        SCOPED_TRACE(row);
        std::vector<std::string> order = {"A", "B"};
        for (const auto& d : extra) order.push_back(d);
        order.push_back("A");
        for (const auto& d : order) {
            use(d);
            EXPECT_TRUE(fullSync()) << d;
        }
        std::map<std::string, int64_t> scores;
        for (const auto& d : order) {
            use(d);
            for (int id : finished) EXPECT_EQ(row_(id).get("percent").asInt(), 100) << d << " puzzle " << id;
            scores[d] = ConfigManager::getScore();
        }
        for (int id : finished) EXPECT_EQ(serverRow("7", id)["percent"], 100) << "server puzzle " << id;
        int64_t serverRating;
        {
            std::lock_guard<std::mutex> lock(game->mu);
            serverRating = game->settings["7"].value("rating", -1);
        }
        int64_t highestScore = 0;
        for (const auto& [d, s] : scores) highestScore = std::max(highestScore, s);
        for (const auto& [d, s] : scores) EXPECT_EQ(s, highestScore) << d << " follows the higher score";
        EXPECT_EQ(serverRating, highestScore);
    }
    Value row_(int id) { return row(id); }
    // A server that appends every upload and answers all of them, oldest
    // first, so one puzzle comes back in several rows.
    void appendingServer() {
        auto sent = [this](const devserver::DevRequest& r) -> const devserver::GameServerStore::User* {
            auto f = r.form();
            auto id = f.find("user_id"), hash = f.find("hash");
            if (id == f.end() || hash == f.end()) return nullptr;
            const auto* u = game->userById(id->second);
            return u && u->hash == hash->second ? u : nullptr;
        };
        server.route("POST", "/game/set/scanwords/", [this, sent](const devserver::DevRequest& r,
                                                                   devserver::DevResponse& res) {
            std::lock_guard<std::mutex> lock(game->mu);
            res.contentType = "application/json";
            const auto* u = sent(r);
            auto rows = u ? json::parse(r.form().find("scanwords")->second, nullptr, false) : json();
            if (!rows.is_array()) {
                res.body = R"({"message":"auth"})";
                return;
            }
            for (auto row : rows) {
                row["scanword_id"] = row["id"];
                row.erase("id");
                appended.push_back(row);
                game->progress[u->id][row["scanword_id"].dump()] = row;
            }
            res.body = R"({"message":"ok"})";
        });
        server.route("POST", "/game/get/scanwords/", [this, sent](const devserver::DevRequest& r,
                                                                   devserver::DevResponse& res) {
            std::lock_guard<std::mutex> lock(game->mu);
            res.contentType = "application/json";
            res.body = sent(r) ? json(appended).dump() : R"({"message":"auth"})";
        });
    }
    std::vector<json> appended;

    std::string current;
    std::set<int> finished;
    std::vector<std::string> extra;
    std::map<std::string, std::map<int, Rank>> highest;
    bool hangSettings = false;
};

TEST_F(TwoDevicesTest, NoOrderOfSyncsLosesAFinishedPuzzle) {
    // A finishes 1 and leaves; then B leaves with 1 half-solved, and the
    // server stores B's row as sent.
    use("A");
    solve(1, "[1,2]");
    finish(1);
    leave();
    use("B");
    solve(1, "[3]");
    leave();
    EXPECT_EQ(serverRow("7", 1)["percent"], 1) << "the worst case: a half row over the finished one";
    roundAndCheck("A finishes, B leaves half-solved");

    // A finishes 2 alone in a second visit: only the last word is solved then.
    use("A");
    solve(2, "[1]");
    leave();
    use("A");
    finish(2);
    leave();
    EXPECT_EQ(serverRow("7", 2)["percent"], 100);
    roundAndCheck("finished alone in a second visit");

    // A half-solved B full-syncs after A's finish.
    use("B");
    solve(3, "[1,2,3]");
    use("A");
    solve(3, "[4]");
    finish(3);
    leave();
    use("B");
    fullSync();
    EXPECT_EQ(row(3).get("percent").asInt(), 100);
    roundAndCheck("half-solved B after A's finish");

    // A start-up sync (nothing marked) after a stale upload.
    use("B");
    solve(4, "[1]");
    leave();
    use("A");
    fullSync();
    solve(4, "[2,3]");
    finish(4);
    leave();
    use("B");
    solve(4, "[1,5]");  // B never saw A's finish
    leave();
    use("A");
    fullSync(false);
    EXPECT_EQ(serverRow("7", 4)["percent"], 100) << "the stale copy is repaired";
    roundAndCheck("start-up sync after a stale upload");

    // A word solved while its upload is in flight.
    use("A");
    devserver::DevResponse held;
    held.hang = true;
    held.contentType = "application/json";
    held.body = R"({"message":"ok"})";
    server.reply("POST", "/game/set/scanwords/", held);
    solve(5, "[1]");
    synchronizer::sendNotSyncScanwordsToServer();
    ASSERT_TRUE(engine::runtime().runUntil([&] { return server.hanging() > 0; }, 3000));
    solve(5, "[1,2]");
    finish(5);
    server.release();
    ASSERT_TRUE(drain());
    EXPECT_EQ(row(5).get("is_sync"), Value(0)) << "the later change waits for the next upload";
    installRoutes();  // the newest route answers: back to the stored ones
    leave();
    EXPECT_EQ(serverRow("7", 5)["percent"], 100);
    roundAndCheck("a word solved during its upload");

    // The settings read hangs: the progress still goes, the settings wait.
    use("B");
    solve(6, "[1]");
    finish(6);
    hangSettings = true;
    int64_t before = ConfigManager::getLastTimeSync();
    EXPECT_FALSE(fullSync());
    EXPECT_EQ(ConfigManager::getLastTimeSync(), before);
    server.release();
    hangSettings = false;
    EXPECT_EQ(serverRow("7", 6)["percent"], 100);
    roundAndCheck("the settings read hangs");

    // A new device with its own progress and 3 earned hints signs in to A's account.
    use("C", false);
    extra.push_back("C");
    solve(7, "[1,2]");
    finish(7);
    ConfigManager::addHints(3);
    ConfigManager::save();
    PostSocial::UserLogin::authorization("email", Value(), "a@x.ru", "pw");
    ASSERT_TRUE(drain());
    EXPECT_EQ(ConfigManager::canonicalId(user().get("id")), "7");
    EXPECT_EQ(row(7).get("percent").asInt(), 100) << "a first sign-in keeps the device's progress";
    fullSync();
    roundAndCheck("a new device signs in");

    // A malformed sign-in reply changes nothing.
    use("C");
    server.reply("GET", "/game/authorization_email/", devserver::DevResponse{200, {}, R"({"status":1,"user_id":"7"})"});
    PostSocial::UserLogin::authorization("email", Value(), "a@x.ru", "pw");
    ASSERT_TRUE(drain());
    EXPECT_EQ(user().get("hash").asText(), "h+/=");
    roundAndCheck("a malformed sign-in reply");
}

// The same roads against a server that keeps every upload: a later, weaker
// row for a puzzle never undoes the completion an earlier one carries.
TEST_F(TwoDevicesTest, AnAppendingServerLosesNoCompletion) {
    appendingServer();
    use("A");
    solve(1, "[1,2]");
    finish(1);
    leave();
    use("B");
    solve(1, "[3]");
    leave();
    {
        std::lock_guard<std::mutex> lock(game->mu);
        ASSERT_EQ(appended.size(), 2u) << "the finished row, then the half one";
    }
    use("B");
    fullSync(false);  // the start-up sync: nothing marked for upload
    EXPECT_EQ(row(1).get("percent").asInt(), 100);
    use("A");
    fullSync(false);
    EXPECT_EQ(row(1).get("percent").asInt(), 100);
    roundAndCheck("an appending server");
}
