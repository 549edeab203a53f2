/*
 * Exercises the Appwrite client against a local development server and compares the requests it
 * received with what the client should send. Calls are asynchronous: a test sends, waits until the
 * server has seen the expected number of requests, and then looks at the collected answers or at
 * the server's list. Databases and Account build paths and bodies on top of the same client, while
 * the cookie manager keeps the session cookie in memory and in a file. Missing arguments are
 * different, as they raise at once, before anything is sent.
 */
#include <sys/stat.h>

#include "Libs/Appwrite/Account.h"
#include "Libs/Appwrite/Client.h"
#include "Libs/Appwrite/CookieManager.h"
#include "Libs/Appwrite/Databases.h"
#include "Libs/Appwrite/ID.h"
#include "Libs/Appwrite/Query.h"
#include "app/ServicesFixture.h"
#include "engine/core/Error.h"
#include "engine/system/Files.h"

using engine::Value;
namespace Client = Appwrite::Client;

class AppwriteTest : public ServicesTest {
protected:
    std::vector<Appwrite::Answer> answers;
    // The callback holds this, so it must not run after the fixture is gone. Answers are appended,
    // never overwritten, which lets a size check catch a callback that fires twice.
    Appwrite::Callback keep() {
        return [this](const Appwrite::Answer& a) { answers.push_back(a); };
    }
    // With no callback given, the answer goes to the shared list through keep().
    Client::Params get(std::optional<Appwrite::Callback> cb = std::nullopt) {
        Client::Params p;
        p.method = "GET";
        p.callback = cb ? *cb : keep();
        return p;
    }
    std::string cookieFile() {
        return engine::system::pathForFile(Appwrite::CookieManager::kFileName, engine::system::BaseDir::Documents);
    }
    // n is the total in the server's list since it was last cleared, not the number of new
    // requests, so successive calls in one test use 1, 2, 3. The extra 20 ms let the answer reach
    // its callback once the request has been served.
    void run(size_t n) {
        ASSERT_TRUE(settle(n));
        engine::runtime().advance(20);
    }
};

TEST_F(AppwriteTest, StatusDecidesTheErrorFlag) {
    initBackend();
    // The route takes the status from the path and repeats it in the body, so one handler serves
    // all the cases: /status/404 answers 404 with {"code":404}.
    server.route("*", "^/v1/status/([0-9]+)$", [](const devserver::DevRequest& r, devserver::DevResponse& res) {
        res.status = std::stoi(r.matches[1]);
        res.body = "{\"code\":" + r.matches[1] + "}";
    });
    // The pairs sit on both sides of the limit: 300 is still a success and 301 is the first error.
    const std::pair<int, bool> cases[] = {{200, false}, {300, false}, {301, true}, {404, true}, {500, true}};
    for (auto [status, isError] : cases) {
        SCOPED_TRACE(status);
        answers.clear();
        server.clearRequests();
        Client::call("/status/" + std::to_string(status), get());
        run(1);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0].isError, isError);
        EXPECT_EQ(answers[0].response, Value("{\"code\":" + std::to_string(status) + "}"));  // not decoded
    }
    // An informational status never counts as success.
    EXPECT_FALSE(Client::isSuccess(199));
    EXPECT_TRUE(Client::isSuccess(200));
    EXPECT_TRUE(Client::isSuccess(300));
    EXPECT_FALSE(Client::isSuccess(301));

    // No reply at all: an error with nothing decoded; the cookie is left alone.
    Client::init({"tarvel-app", "http://127.0.0.1:1/v1"});
    answers.clear();
    Client::call("/status/200", get());
    // run() cannot be used here because no request reaches the test server to be counted. The wait
    // is for the answer itself, for at most 5000 ms.
    engine::runtime().runUntil([&] { return !answers.empty(); }, 5000);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_TRUE(answers[0].isError);
    EXPECT_TRUE(answers[0].response.isNull());
    EXPECT_FALSE(engine::system::exists(cookieFile()));

    // The inner catch checks the text and throws again, since EXPECT_THROW needs the exception to
    // leave the block in order to check its type.
    EXPECT_THROW(
        {
            try {
                Client::call(std::nullopt, get());
            } catch (const engine::Error& e) {
                EXPECT_STREQ(e.what(), "method is required");
                throw;
            }
        },
        engine::Error);
    try {
        Client::call("/x", std::nullopt);
        // Reached just when the call did not throw, which would otherwise pass unnoticed.
        ADD_FAILURE();
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "params is required");
    }
}

TEST_F(AppwriteTest, HeadersBodyAndTheCookieFile) {
    initBackend();
    std::string nextCookie;
    // nextCookie is captured by reference, so assigning to it changes the following replies
    // without a new route. While it is empty no Set-Cookie header is sent.
    server.route("*", "^/v1/echo$", [&](const devserver::DevRequest&, devserver::DevResponse& res) {
        if (!nextCookie.empty()) res.headers.emplace_back("Set-Cookie", nextCookie);
        res.body = "ok";
    });
    // No cookie yet and no file: no Cookie header; the defaults go out.
    Client::Params post;
    post.method = "POST";
    post.body = Value::object({{"a", 1}});
    // The lower-case name must replace the default Content-Type, so header names have to be
    // matched without regard to case.
    post.headers = {{"content-type", "text/plain"}};
    Client::call("/echo", post);
    run(1);
    auto r = server.requests().back();
    EXPECT_FALSE(r.hasHeader("Cookie"));
    EXPECT_EQ(r.header("Content-Type"), "text/plain");
    EXPECT_EQ(r.header("X-Appwrite-Response-Format"), "1.0.0");
    EXPECT_EQ(r.header("X-Appwrite-Project"), "tarvel-app");
    EXPECT_EQ(r.body, "{\"a\":1}");
    EXPECT_FALSE(engine::system::exists(cookieFile()));

    // A cookie arrives whole, attributes and all, is stored owner-only and sent back.
    nextCookie = "a_session=s1; expires=Wed, 01 Jan 2031 00:00:00 GMT; path=/; secure";
    Client::call("/echo", get());
    run(2);
    EXPECT_EQ(engine::system::readFile(cookieFile()).value_or(""), nextCookie);
    struct stat st {};
    ASSERT_EQ(::stat(cookieFile().c_str(), &st), 0);
    // The mask drops the file type bits and keeps the permissions; 0600 is read and write for the
    // owner and nothing for group or others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    const std::string first = nextCookie;
    nextCookie.clear();
    // With the file deleted and no new cookie in the reply, the next request can get its cookie
    // just from memory. That request must still carry it and must also bring the file back.
    engine::system::removeFile(cookieFile());
    Client::Params del;
    del.method = "DELETE";
    Client::call("/echo", del);  // no callback: nothing called, the cookie still saved
    run(3);
    EXPECT_EQ(server.requests().back().header("Cookie"), first);
    EXPECT_EQ(engine::system::readFile(cookieFile()).value_or(""), first);  // written again

    // A new cookie replaces the old; a new run reads it from the file.
    nextCookie = "a_session=s2";
    Client::call("/echo", get());
    run(4);
    // Restarting the runtime drops the cookie held in memory, so the value found afterwards must
    // have come from the file. The server's request list survives this, which is why the count
    // goes on to 5.
    engine::Runtime::reset(true);
    initBackend();
    EXPECT_EQ(Appwrite::CookieManager::getCookies().value_or(""), "a_session=s2");
    Client::call("/echo", get());
    run(5);
    EXPECT_EQ(server.requests().back().header("Cookie"), "a_session=s2");
}

TEST_F(AppwriteTest, DocumentPathsBodiesAndQueries) {
    initBackend();
    server.route("*", "^/v1/databases/.*", [](const devserver::DevRequest&, devserver::DevResponse& res) {
        res.body = "{}";
    });
    // The space in "db 1" is there to show that path parts are percent-encoded: it appears as
    // db%201 in the expected targets.
    const Value base = Value::object({{"databaseId", "db 1"}, {"collectionId", "c"}, {"documentId", "d7"}});
    // Both variants are changed copies; base keeps its documentId and has no queries, as the other
    // cases rely on that.
    Value withQueries = base;
    withQueries["queries"] = Value::array({Appwrite::Query::limit(25), Appwrite::Query::offset(50)});
    Value create = base;
    // Without a documentId, createDocument fills in "unique()", which the expected body shows.
    create.erase("documentId");
    create["data"] = Value::object({{"k", "v"}});
    struct Case {
        const char* what;
        std::function<void()> send;
        std::string method, target, body;
    };
    // Bodies differ when there is no data: the GET requests send nothing, update sends {} and
    // delete sends null. In queries the parentheses are encoded and the brackets of the key are
    // not, so limit(25) becomes queries[]=limit%2825%29.
    const Case cases[] = {
        {"create", [&] { Appwrite::Databases::createDocument(create); }, "POST",
         "/v1/databases/db%201/collections/c/documents", R"x({"data":{"k":"v"},"documentId":"unique()"})x"},
        {"get", [&] { Appwrite::Databases::getDocument(base); }, "GET", "/v1/databases/db%201/collections/c/documents/d7",
         ""},
        {"update", [&] { Appwrite::Databases::updateDocument(base); }, "PATCH",
         "/v1/databases/db%201/collections/c/documents/d7", "{}"},
        {"delete", [&] { Appwrite::Databases::deleteDocument(base); }, "DELETE",
         "/v1/databases/db%201/collections/c/documents/d7", "null"},
        {"list", [&] { Appwrite::Databases::listDocuments(base); }, "GET", "/v1/databases/db%201/collections/c/documents",
         ""},
        {"list with queries", [&] { Appwrite::Databases::listDocuments(withQueries); }, "GET",
         "/v1/databases/db%201/collections/c/documents?queries[]=limit%2825%29&queries[]=offset%2850%29", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing first makes at(0) the request of this case and lets settle(1) count from zero.
        server.clearRequests();
        c.send();
        ASSERT_TRUE(settle(1));
        auto r = server.requests().at(0);
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.body, c.body);
    }
    try {
        Appwrite::Databases::createDocument(Value());
        ADD_FAILURE();
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "params is required");
    }
}

TEST_F(AppwriteTest, QueryTextsIdsAndAccountChecks) {
    using namespace Appwrite;
    // A single value is wrapped in a list, so "a" and ["a"] both give the bracketed form. Strings
    // are written without quotes, and numbers keep their fraction, as in [1,2.5].
    const std::pair<std::string, std::string> texts[] = {
        {Query::equal("name", Value::array({"a", "b"})), "equal(name,[a,b])"},
        {Query::equal("name", "a"), "equal(name,[a])"},
        {Query::notEqual("n", 3), "notEqual(n,[3])"},
        {Query::greaterThanEqual("n", Value::array({1, 2.5})), "greaterThanEqual(n,[1,2.5])"},
        {Query::orderDesc("date"), "orderDesc(date)"},
        {Query::cursorAfter("x1"), "cursorAfter(x1)"},
        {Query::limit(25), "limit(25)"},
        {ID::unique(), "unique()"},
        {ID::custom("my-id"), "my-id"},
    };
    for (const auto& [got, want] : texts) EXPECT_EQ(got, want);

    // The message names the first field found missing. updatePassword has a password here and so
    // complains about oldPassword, while updatePhone has the phone and complains about password.
    const std::pair<std::function<void()>, std::string> checks[] = {
        {[] { Account::create(Value()); }, "params is required(table)"},
        {[] { Account::createEmailSession(Value()); }, "params is required"},
        {[] { Account::createOAuth2Session(Value::object({{"x", 1}})); }, "provider is required"},
        {[] { Account::getSession(Value()); }, "sessionId is required(string)"},
        {[] { Account::updateName(Value()); }, "name is required(string)"},
        {[] { Account::updatePassword(Value::object({{"password", "p"}})); }, "oldPassword is required(string)"},
        {[] { Account::updateEmail(Value::object({{"password", "p"}})); }, "email is required(string)"},
        {[] { Account::updatePhone(Value::object({{"phone", "1"}})); }, "password is required(string)"},
    };
    for (const auto& [fn, message] : checks) {
        try {
            fn();
            ADD_FAILURE() << message;
        } catch (const engine::Error& e) {
            EXPECT_EQ(std::string(e.what()), message);
        }
    }
    initBackend();
    bool called = false;
    // Without parameters this one does not raise; it returns 0 and neither sends a request nor
    // calls back. The account request being the first in the server's list confirms that nothing
    // went out.
    EXPECT_EQ(Account::createRecovery(Value(), [&](const Answer&) { called = true; }), 0u);
    Account::create(Value::object({{"email", "a@b.ru"}, {"password", "pw"}}));
    ASSERT_TRUE(settle(1));
    auto r = server.requests().at(0);
    EXPECT_EQ(r.target, "/v1/account");
    // No userId was passed, so the client adds "unique()" to the body.
    EXPECT_EQ(r.body, R"x({"email":"a@b.ru","password":"pw","userId":"unique()"})x");
    EXPECT_FALSE(called);
}
