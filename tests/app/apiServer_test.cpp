/*
 * Runs the apiServer calls against the fixture's local server and checks three things: the request
 * that arrives, the value the listener hears, and what follows from it, such as toasts, comment
 * counters and crash reports. A test sets the player record through signIn() or user(), makes a
 * call, then pumps the runtime with settle(n) or runUntil() until the traffic is done. The number
 * given to settle() is a running total of requests since the last clearRequests(), so it grows as
 * a test sends more. A returned request id of 0 means that nothing was sent.
 */
#include "apiServer.h"

#include <functional>
#include <optional>

#include "Libs/Crashlogs/v2/CrashLog.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "app/ServicesFixture.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/native/Native.h"

using engine::Array;
using engine::Value;

namespace {

// Counts the calls to a listener and keeps the last value heard. The listener from fn() captures
// this object by address, so a Heard has to outlive the requests it was given to and must stay in
// place meanwhile.
struct Heard {
    int calls = 0;
    Value last;
    apiServer::Listener fn() {
        return [this](const Value& v) {
            ++calls;
            last = v;
        };
    }
};

}  // namespace

class ApiServerTest : public ServicesTest {};

// Every endpoint's request, byte for byte: method, target and body.
TEST_F(ApiServerTest, RequestsMatchTheServerContract) {
    signIn();
    // Declared outside the cases because updateScanwords edits the array it is given, and that
    // edit is checked after the loop.
    Array rows;
    struct Case {
        const char* what;
        std::function<apiServer::RequestId()> send;
        std::string method, target, body;
    };
    Heard h;
    // The signed-in player's hash "h+/=" percent-encoded: "+" becomes %2B, "/" becomes %2F and "="
    // becomes %3D.
    const std::string hash = "h%2B%2F%3D";
    // Targets and bodies are compared as raw text, so field order and hex case matter: the hash
    // uses upper-case escapes, the settings JSON lower-case ones (%7b, %22). singIn is given an
    // e-mail address, yet the expected target carries the hash alone. A comment is turned into
    // Base64 and then percent-encoded, while a suggestion is percent-encoded directly.
    const Case cases[] = {
        {"singIn", [&] { return apiServer::singIn("a@b.ru", "h+/=", h.fn()); }, "GET",
         "/game/authorization_email/?hash=" + hash, ""},
        {"getScanwordRecord", [&] { return apiServer::getScanwordRecord(12, h.fn()); }, "GET",
         "/game/get/scanword_record_time/?scanword_id=12", ""},
        {"sendMark", [&] { return apiServer::sendMark(12, 5, h.fn()); }, "POST", "/game/set/mark/",
         "hash=" + hash + "&user_id=7&scanword_id=12&mark=5"},
        {"setTimeScanword", [&] { return apiServer::setTimeScanword(7, 12, 95, 1700000000); }, "GET",
         "/game/set/time/?hash=" + hash + "&user_id=7&scanword_id=12&solving_time=95&solving_start=1700000000", ""},
        {"updateScanwords",
         [&] {
             // The row goes in with words_ids "[1,2]" and is expected to go out with "[]", the
             // other fields unchanged. The JSON keys come out in alphabetical order, not in the
             // order written here.
             rows = {Value::object({{"id", 12}, {"percent", 100}, {"words_ids", "[1,2]"}, {"solving_time", 5}})};
             return apiServer::updateScanwords(rows, h.fn());
         },
         "POST", "/game/set/scanwords/",
         "hash=" + hash + "&user_id=7&scanwords=" +
             engine::data::strictEncode(R"([{"id":12,"percent":100,"solving_time":5,"words_ids":"[]"}])")},
        {"getScanwords", [&] { return apiServer::getScanwords(h.fn()); }, "POST", "/game/get/scanwords/",
         "user_id=7&hash=" + hash},
        {"getSettings", [&] { return apiServer::getSettings(h.fn()); }, "POST", "/game/get/settings/",
         "user_id=7&hash=" + hash},
        {"setSettings", [&] { return apiServer::setSettings(Value::object({{"rating", 3}})); }, "POST",
         "/game/set/settings/", "hash=" + hash + "&user_id=7&settings=%7b%22rating%22%3a3%7d"},
        {"sendComment", [&] { return apiServer::sendComment(12, "Ок & ? !"); }, "POST",
         "/game/set/comment/index-v2.php",
         "hash=" + hash + "&user_id=7&scanword_id=12&comment=" + engine::data::urlEscape("0J7QuiAmID8gIQ==")},
        {"getComments", [&] { return apiServer::getComments(12, h.fn()); }, "POST", "/game/get/comment/index-v2.php",
         "scanword_id=12&user_id=7"},
        {"getMarks", [&] { return apiServer::getMarks(h.fn()); }, "POST", "/game/get/mark", ""},
        {"getCommentsCount", [&] { return apiServer::getCommentsCount(h.fn()); }, "POST", "/game/get/comment_count",
         ""},
        {"getMarksCount", [&] { return apiServer::getMarksCount(h.fn()); }, "POST", "/game/get/marks_count", ""},
        {"getInfoScanword", [&] { return apiServer::getInfoScanword(h.fn(), 1, 20); }, "POST",
         "/game/get/info_scanwords/index_v2.php", "start_id=1&end_id=20"},
        {"setUserQuestion",
         [&] { return apiServer::setUserQuestion(12, Value::object({{"worst", "a"}, {"best", "b"}}), "c"); }, "POST",
         "/game/set/user_question/",
         "scanword_id=12&user_id=7&worst_question=YQ%3D%3D&best_question=Yg%3D%3D&user_question=Yw%3D%3D"},
        {"setUserSuggestion", [&] { return apiServer::setUserSuggestion("кот", "a&b=c"); }, "POST",
         "/api/set/suggestion/", "word=%D0%BA%D0%BE%D1%82&question=a%26b%3Dc"},
        {"deleteUserAccount",
         [&] {
             return apiServer::deleteUserAccount(Value::object({{"hash", "h+/="}, {"user_id", 7}}),
                                                 [](const engine::net::NetworkEvent&) {});
         },
         "POST", "/game/del/account/index.php", "hash=" + hash + "&user_id=7"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Emptied for each case so that settle(1) waits for this request and the size check
        // exposes a second one sent alongside it.
        server.clearRequests();
        EXPECT_NE(c.send(), 0u);
        ASSERT_TRUE(settle(1));
        auto seen = server.requests();
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].method, c.method);
        EXPECT_EQ(seen[0].target, c.target);
        EXPECT_EQ(seen[0].body, c.body);
        EXPECT_FALSE(seen[0].hasHeader("Cookie"));
        EXPECT_FALSE(seen[0].hasHeader("X-Appwrite-Project"));
    }
    EXPECT_EQ(rows[0].get("words_ids").asText(), "[]");  // the caller's row itself
    // The form fields decode back to what the app meant (Base64 "+" and "=" intact).
    server.clearRequests();
    apiServer::sendComment(12, "пг—");  // Base64 "0L/Qs+KAlA=="
    ASSERT_TRUE(settle(1));
    auto form = server.requests()[0].form();
    // A bare "+" in a form body decodes as a space, so this text and the hash come back whole only
    // if they were percent-encoded on the way out.
    EXPECT_EQ(form.find("comment")->second, "0L/Qs+KAlA==");
    EXPECT_EQ(form.find("hash")->second, "h+/=");
    EXPECT_EQ(apiServer::getTimeoutRespose(), 10);
    EXPECT_TRUE(apiServer::isSingIn());
}

// Two groups of calls with different needs: the first wants both a hash and an id in the player
// record, the second wants the id alone. A call lacking what it needs returns 0, sends no request
// and leaves its listener uncalled.
TEST_F(ApiServerTest, OperationsNeedingAPlayerSendNothingWithoutOne) {
    using Op = std::function<apiServer::RequestId(Heard&)>;
    Array rows{Value::object({{"id", 1}})};
    // setTimeScanword is passed the user id 7 directly and still has to refuse, because the player
    // record is what decides.
    const std::pair<const char*, Op> needHash[] = {
        {"sendMark", [](Heard& h) { return apiServer::sendMark(1, 5, h.fn()); }},
        {"setTimeScanword", [](Heard&) { return apiServer::setTimeScanword(7, 1, 5, 5); }},
        {"updateScanwords", [&](Heard& h) { return apiServer::updateScanwords(rows, h.fn()); }},
        {"setSettings", [](Heard&) { return apiServer::setSettings(Value::object({{"rating", 1}})); }},
        {"sendComment", [](Heard&) { return apiServer::sendComment(1, "текст"); }},
    };
    const std::pair<const char*, Op> needId[] = {
        {"getScanwords", [](Heard& h) { return apiServer::getScanwords(h.fn()); }},
        {"getSettings", [](Heard& h) { return apiServer::getSettings(h.fn()); }},
    };
    struct Who {
        const char* what;
        Value record;
        bool idOnlyOpsSend;
    };
    // A hash without an id blocks both groups. An id without a hash lets the two needId calls
    // through, which gives two requests.
    const Who who[] = {{"nobody", Value(), false},
                       {"no id", Value::object({{"hash", "h"}}), false},
                       {"id without hash", Value::object({{"id", 7}}), true}};
    for (const auto& w : who) {
        SCOPED_TRACE(w.what);
        user() = w.record;
        server.clearRequests();
        Heard h;
        for (const auto& [name, op] : needHash) EXPECT_EQ(op(h), 0u) << name;
        for (const auto& [name, op] : needId) EXPECT_EQ(op(h) != 0, w.idOnlyOpsSend) << name;
        // Gives a wrongly sent request time to reach the server; otherwise a count of 0 could pass
        // too early.
        engine::runtime().advance(200);
        settle(w.idOnlyOpsSend ? 2 : 0, 2000);
        EXPECT_EQ(server.requestCount(), w.idOnlyOpsSend ? 2u : 0u);
        if (!w.idOnlyOpsSend) {
            EXPECT_EQ(h.calls, 0);
        }
    }
    Array none;
    signIn();
    Heard h;
    EXPECT_EQ(apiServer::updateScanwords(none, h.fn()), 0u);
    EXPECT_TRUE(apiServer::isSingIn());
}

// What the listeners hear for each kind of reply.
TEST_F(ApiServerTest, RepliesDecodeToTheirEmptyAnswers) {
    signIn();
    using Op = std::function<void(Heard&)>;
    Array rows{Value::object({{"id", 1}, {"percent", 50}})};
    const Op getScanwords = [](Heard& h) { apiServer::getScanwords(h.fn()); };
    const Op getSettings = [](Heard& h) { apiServer::getSettings(h.fn()); };
    const Op sendMark = [](Heard& h) { apiServer::sendMark(1, 4, h.fn()); };
    const Op update = [&](Heard& h) { apiServer::updateScanwords(rows, h.fn()); };
    const Op singIn = [](Heard& h) { apiServer::singIn("e", "x", h.fn()); };
    const Op info = [](Heard& h) { apiServer::getInfoScanword(h.fn(), 1, 2); };
    const Op comments = [](Heard& h) { apiServer::getComments(1, h.fn()); };
    const Op record = [](Heard& h) { apiServer::getScanwordRecord(1, h.fn()); };
    struct Case {
        const char* what;
        std::string path;  // under /game/
        std::string reply;  // "" with refused: network error
        Op op;
        std::optional<Value> heard;  // nullopt: no call
        bool refused = false;
    };
    // How a bad reply differs from a lost connection depends on the call. For getScanwords,
    // unreadable text and an object both become an empty list, while a network error gives an
    // empty Value. updateScanwords stays silent on garbage yet does report a network error.
    // sendMark passes on the number 4.5 but turns the text "4.5" into an empty Value.
    // getScanwordRecord takes an object and not a list, whereas getComments hands over even a
    // plain 5.
    const Case cases[] = {
        {"scanwords garbage", "get/scanwords/", "<html>", getScanwords, Value::array()},
        {"scanwords object", "get/scanwords/", R"({"a":1})", getScanwords, Value::array()},
        {"scanwords list", "get/scanwords/", R"([{"scanword_id":3}])", getScanwords,
         Value::array({Value::object({{"scanword_id", 3}})})},
        {"scanwords error", "get/scanwords/", "", getScanwords, Value(), true},
        {"settings garbage", "get/settings/", "oops", getSettings, Value::object()},
        {"settings error", "get/settings/", "", getSettings, Value(), true},
        {"mark number", "set/mark/", R"({"averageMark":4.5})", sendMark, Value(4.5)},
        {"mark text", "set/mark/", R"({"averageMark":"4.5"})", sendMark, Value()},
        {"mark missing", "set/mark/", R"({})", sendMark, Value()},
        {"update garbage", "set/scanwords/", "nope", update, std::nullopt},
        {"update ok", "set/scanwords/", R"({"message":"ok"})", update, Value::object({{"message", "ok"}})},
        {"update error", "set/scanwords/", "", update, Value(), true},
        {"singIn garbage", "authorization_email/", "x", singIn, Value()},
        {"singIn error", "authorization_email/", "", singIn, Value::object({{"isError", true}}), true},
        {"info false", "get/info_scanwords/index_v2.php", R"({"result":false})", info,
         Value::object({{"isError", true}})},
        {"info without list", "get/info_scanwords/index_v2.php", R"({"result":true})", info,
         Value::object({{"isError", false}, {"data", Value::array()}})},
        {"info error", "get/info_scanwords/index_v2.php", "", info, Value::object({{"isError", true}}), true},
        {"comments garbage", "get/comment/index-v2.php", "][", comments, Value()},
        {"comments object", "get/comment/index-v2.php", R"({"a":1})", comments, Value::object({{"a", 1}})},
        {"comments number", "get/comment/index-v2.php", "5", comments, Value(5)},
        {"record object", "get/scanword_record_time/", R"({"time":77})", record, Value::object({{"time", 77}})},
        {"record list", "get/scanword_record_time/", R"([1])", record, Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A refused case points the API at port 1, where nothing is expected to listen, so the
        // connection fails before any reply. The path is set on every round, which brings the next
        // case back to the test server.
        Const::API_PATH = c.refused ? "http://127.0.0.1:1/game/" : server.baseUrl() + "/game/";
        devserver::DevResponse r;
        r.body = c.reply;
        // The "*" covers both methods, as the cases mix GET and POST endpoints.
        server.reply("*", "/game/" + c.path, r);
        Heard h;
        c.op(h);
        // Waits on the client's pending count instead of settle(), since a refused request does
        // not reach the test server and would not be counted there.
        engine::runtime().runUntil([] { return engine::net::pendingCount() == 0; }, 5000);
        // Leaves room for a late or second callback, so that the counts below mean exactly one
        // call or none.
        engine::runtime().advance(50);
        if (!c.heard) {
            EXPECT_EQ(h.calls, 0);
            continue;
        }
        EXPECT_EQ(h.calls, 1);
        EXPECT_EQ(h.last, *c.heard) << h.last.dump();
    }
}

// Two overlapping sign-ins end up with one listener, the newer one: the first reply goes to it as
// well, so it hears two calls and the older listener none.
TEST_F(ApiServerTest, SecondSignInTakesBothReplies) {
    game->addUser({"7", "Аня", "abc"});
    Heard first, second;
    apiServer::singIn("a@b.ru", "abc", first.fn());
    apiServer::singIn("a@b.ru", "abc", second.fn());
    ASSERT_TRUE(settle(2));
    engine::runtime().advance(50);
    EXPECT_EQ(first.calls, 0);
    EXPECT_EQ(second.calls, 2);
    EXPECT_EQ(second.last.get("user_id").asText(), "7");
    EXPECT_EQ(second.last.get("status").asInt(), 1);
}

// Cancelling must hold even when the reply comes afterwards, so the server keeps the reply back
// until the cancel is done.
TEST_F(ApiServerTest, CancelledRequestNeverCallsBack) {
    signIn();
    devserver::DevResponse slow;
    slow.hang = true;
    slow.body = "[]";
    server.reply("POST", "/game/get/scanwords/", slow);
    Heard h;
    auto id = apiServer::getScanwords(h.fn());
    // Waits until the server holds the request, so the cancel acts on one already in flight and
    // not on one still unsent.
    ASSERT_TRUE(engine::runtime().runUntil([&] { return server.hanging() > 0; }, 3000));
    EXPECT_TRUE(engine::net::cancel(id));
    server.release();
    engine::runtime().advance(500);
    EXPECT_EQ(h.calls, 0);
    EXPECT_EQ(engine::net::pendingCount(), 0u);
}

TEST_F(ApiServerTest, CommentFilterAndLength) {
    // Each "ж" takes two bytes in UTF-8, so the 256-letter text is 512 bytes long. It passes
    // through uncut, which shows that the limit counts letters and not bytes.
    std::string cyr300, cyr256;
    for (int i = 0; i < 300; ++i) cyr300 += "ж";
    for (int i = 0; i < 256; ++i) cyr256 += "ж";
    struct Case {
        const char* what;
        std::string in, out;
    };
    // Dropped characters leave nothing in their place and the spaces around them stay, hence the
    // double space in the mixed case. The ellipsis comes on top of the 256 letters, so a cut
    // comment is 257 characters long.
    const Case cases[] = {
        {"pictographs and symbols only", "😀🎉★♥№", ""},
        {"mixed keeps words and punctuation", "Отлично! 😀 Спасибо, 2 раза.", "Отлично!  Спасибо, 2 раза."},
        {"300 letters cut to 256 and an ellipsis", cyr300, cyr256 + "…"},
        {"exactly 256 letters", cyr256, cyr256},
        {"punctuation kept, symbols dropped, ASCII or not", "a+b=c? «да», (нет)!", "abc? «да», (нет)!"},
        {"currency signs alike", "€100 $5", "100 5"},
    };
    for (const auto& c : cases) EXPECT_EQ(apiServer::cleanComment(c.in), c.out) << c.what;

    signIn();
    // A comment with nothing left after cleaning is not sent, and neither is an empty Value.
    EXPECT_EQ(apiServer::sendComment(1, "😀🎉"), 0u);
    EXPECT_EQ(apiServer::sendComment(1, Value()), 0u);
}

TEST_F(ApiServerTest, AcceptedCommentCountsAndToasts) {
    game->addUser({"7", "Аня", "h+/="});
    signIn();
    ASSERT_TRUE(catalog().open((dir / "catalog.db").string()));
    fixture::makeCatalog(catalog(), 2, 1);
    // NULL has to count as 0: one accepted comment takes scanword 1 from NULL to 1 and scanword 2
    // from 4 to 5. In plain SQL, NULL + 1 would stay NULL.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET comments_count = NULL WHERE id = 1");
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET comments_count = 4 WHERE id = 2");
    apiServer::sendComment(1, "Хорошо");
    apiServer::sendComment(2, "Плохо");
    ASSERT_TRUE(settle(2));
    engine::runtime().advance(50);
    auto rows = SQLiteHelper::execQuery(catalog(), "SELECT id, comments_count FROM scanword ORDER BY id");
    EXPECT_EQ(rows[0].get("comments_count").asInt(), 1);
    EXPECT_EQ(rows[1].get("comments_count").asInt(), 5);
    ASSERT_EQ(engine::native::toasts().size(), 2u);
    EXPECT_EQ(engine::native::toasts()[0].message, "Комментарий успешно отправлен");
    EXPECT_EQ(engine::native::toasts()[0].options,
              Value::object({{"duration", "short"}, {"gravity", "TopCenter"}}));
    // A refused comment and a lost connection toast the failure; garbage shows nothing.
    user()["hash"] = "wrong";
    apiServer::sendComment(1, "Ещё");
    // Three, because the two earlier requests were not cleared and still count.
    ASSERT_TRUE(settle(3));
    engine::runtime().advance(50);
    EXPECT_EQ(engine::native::toasts().back().message, "Не удалось отправить комментарий");
    devserver::DevResponse junk;
    junk.body = "<html>";
    server.reply("POST", "/game/set/comment/index-v2.php", junk);
    apiServer::sendComment(1, "Ещё");
    ASSERT_TRUE(settle(4));
    engine::runtime().advance(50);
    // Two successes and one failure; the unreadable reply added no toast.
    EXPECT_EQ(engine::native::toasts().size(), 3u);
    catalog().close();
}

// A missing solving time or start makes the call return 0 and file a crash report naming the
// absent field, instead of sending a request with a blank value.
TEST_F(ApiServerTest, MissingSolvingTimeIsReportedNotSent) {
    signIn();
    std::vector<CrashLog::CrashReport> sent;
    CrashLog::init({[&](const CrashLog::CrashReport& r) { sent.push_back(r); }, [] { return std::string("[]"); }});
    EXPECT_EQ(apiServer::setTimeScanword(7, 1, Value(), 5), 0u);
    EXPECT_EQ(apiServer::setTimeScanword(7, 1, 5, Value()), 0u);
    engine::runtime().advance(100);
    EXPECT_EQ(server.requestCount(), 0u);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].errorMessage, "solving_time is nil");
    EXPECT_EQ(sent[1].errorMessage, "solving_start is nil");
    EXPECT_FALSE(sent[0].stackTrace.empty());
}

// Runs without signIn(), and the two calls treat the missing player differently: setUserQuestion
// sends user_id 0, getComments sends the field empty.
TEST_F(ApiServerTest, QuestionsGoForAnybodyAndSuggestionsToTheContentHost) {
    apiServer::setUserQuestion(3, Value::object({{"worst", "плохой"}}), Value());
    apiServer::getComments(Value(), {});
    ASSERT_TRUE(settle(2));
    auto seen = server.requests();
    // Looked up by path, so the test does not depend on which of the two requests arrives first.
    auto q = std::find_if(seen.begin(), seen.end(), [](auto& r) { return r.path == "/game/set/user_question/"; });
    ASSERT_NE(q, seen.end());
    auto f = q->form();
    EXPECT_EQ(f.find("user_id")->second, "0");
    EXPECT_EQ(f.find("best_question")->second, "");
    EXPECT_EQ(engine::data::base64Decode(f.find("worst_question")->second), "плохой");
    auto c = std::find_if(seen.begin(), seen.end(), [](auto& r) { return r.path == "/game/get/comment/index-v2.php"; });
    ASSERT_NE(c, seen.end());
    EXPECT_EQ(c->body, "scanword_id=&user_id=");
    engine::runtime().advance(50);
    ASSERT_FALSE(engine::native::toasts().empty());
    EXPECT_EQ(engine::native::toasts().back().message, "Вопрос успешно отправлен");
    // No content host: the suggestion fails as a network error.
    Const::SERVER_PATH = "";
    apiServer::setUserSuggestion("кот", "");
    // The test server sees no request here, so the pending count is what tells that the call has
    // ended.
    engine::runtime().runUntil([] { return engine::net::pendingCount() == 0; }, 2000);
    engine::runtime().advance(50);
    EXPECT_EQ(engine::native::toasts().back().message, "Не удалось отправить вопрос");
}
