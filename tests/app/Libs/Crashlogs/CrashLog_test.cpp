/*
 * Throws errors through the engine and follows each one through CrashLog to its two results: a
 * document in the loopback backend and a native alert whose buttons the tests answer.
 * CrashLog::init takes two callbacks, one that sends a finished report and one that supplies the
 * SessionLog journal as text. What a test writes to the journal before the error therefore ends up
 * in the report, and the checks make sure that private values have been taken out by then. Reports
 * travel asynchronously, so tests run the harness until the backend or the alert has caught up.
 */
#include "Libs/Crashlogs/v2/CrashLog.h"

#include "Libs/Appwrite/Client.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Model/AppwriteLogSender.h"
#include "app/ServicesFixture.h"
#include "engine/core/Error.h"
#include "engine/data/Json.h"
#include "engine/display/DisplayObject.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "engine/testing/Harness.h"

using engine::Value;

// Builds on ServicesTest for the backend, the server and the user. The harness is made in each
// test because the device and the platform decide whether a report is sent and which buttons
// appear.
class CrashLogTest : public ServicesTest {
protected:
    // A harness run on the given device, with the crash log wired to the backend.
    std::unique_ptr<engine::testing::Harness> run(const std::string& environment, const std::string& platform = "android") {
        engine::testing::HarnessOptions o;
        o.platform = platform;
        o.environment = environment;
        // The caller owns the harness and has to keep it for the whole test, since taps and time
        // go through it.
        auto h = std::make_unique<engine::testing::Harness>(o);
        initBackend();
        CrashLog::init({AppwriteLogSender::push, SessionLog::getJsonLogs});
        return h;
    }
    // A button whose touch handler throws.
    void faultyButton() {
        button = engine::display::newRect(nullptr, 160, 280, 100, 40);
        // Only the "ended" phase throws, so a tap raises one error, not one for each phase of the
        // touch.
        button->addTouchListener([](const engine::display::TouchEvent& e) -> bool {
            if (e.phase == "ended") throw engine::Error("attempt to index a nil value (field 'grid')");
            return true;
        });
    }
    // Held by the fixture so that a test can tap the same button again after faultyButton() has
    // returned.
    std::shared_ptr<engine::display::RectObject> button;
};

// Follows one error from the tap to the stored document, then uses up the alert's answers in turn.
// The steps depend on each other: the second error needs the first alert still open, and the third
// needs it answered.
TEST_F(CrashLogTest, TouchHandlerErrorBecomesOneDocumentAndTheAlert) {
    auto h = run("device");
    user() = Value::object({{"id", 42}, {"hash", "secret-hash"}});
    // Each private setting has its own value, so a failed search below names the key that leaked.
    // The rating and the user's name are there to survive the filter.
    SessionLog::variablesState(
        Value::object({{"settings", Value::object({{"rating", 3}, {"last_user_id", 4242}, {"appleId", "apple-77"},
                                                   {"GPGS_ID", "g-77"}, {"social_id", "vk-77"},
                                                   {"sessionToken", "tok-77"}, {"Set-Cookie", "c-77"},
                                                   {"newPassword", "pw-77"}})},
                       {"user", Value::object({{"id", 42}, {"hash", "secret-hash"}, {"name", "Аня"}})}}));
    faultyButton();
    h->tap(button);
    ASSERT_TRUE(h->runUntil([&] { return backend->snapshot().size() == 1; }, 5000));
    auto doc = backend->snapshot()[0];
    EXPECT_EQ(doc.databaseId, "crash-db");
    EXPECT_EQ(doc.collectionId, "reports");
    EXPECT_EQ(doc.id, "doc1");  // the server chose it
    // The size of 11 together with the eleven names below means exactly these fields; an extra one
    // fails here, a missing one in the loop.
    EXPECT_EQ(doc.data.size(), 11u) << doc.data.dump();
    for (const char* f : {"appName", "appVersionString", "architectureInfo", "build", "bundleId", "model", "platform",
                          "platformVersion", "eventLogs", "errorMessage", "stackTrace"})
        EXPECT_TRUE(doc.data.contains(f)) << f;
    EXPECT_EQ(doc.data["platform"], "android");
    EXPECT_NE(doc.data["errorMessage"].get<std::string>().find("attempt to index a nil value"), std::string::npos);
    EXPECT_FALSE(doc.data["stackTrace"].get<std::string>().empty());
    // The journal is stored as JSON text inside a string, not as a nested array, which is why
    // plain text searches such as "id":42 work on it.
    const std::string logs = doc.data["eventLogs"].get<std::string>();
    EXPECT_TRUE(doc.data["eventLogs"].is_string());
    EXPECT_EQ(logs.find("secret-hash"), std::string::npos);
    EXPECT_EQ(logs.find("\"id\":42"), std::string::npos);
    for (const char* secret : {"4242", "apple-77", "g-77", "vk-77", "tok-77", "c-77", "pw-77"})
        EXPECT_EQ(logs.find(secret), std::string::npos) << secret;
    // These two must still be found: the filter drops single keys, not the tables around them.
    // Without this check an empty journal would pass all the searches above.
    EXPECT_NE(logs.find("\"rating\":3"), std::string::npos);
    EXPECT_NE(logs.find("Аня"), std::string::npos);

    const auto* alert = engine::native::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title, "Упс ... ошибка :(");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Продолжить", "Помочь исправить", "Закрыть"}));
    // The id 42 is shown to the user here although it is kept out of eventLogs.
    EXPECT_EQ(alert->message,
              "Что-то пошло не так.\n\nПришлите, пожалуйста, скриншот этого экрана на help@tarvel.example, чтобы мы "
              "исправили ошибку.\n\nVersion: 2.22.80\nUser: 42");
    // A second error while the alert is up: a second report, still one alert.
    h->tap(button);
    ASSERT_TRUE(h->runUntil([&] { return backend->snapshot().size() == 2; }, 5000));
    EXPECT_EQ(engine::native::pendingAlerts().size(), 1u);
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());

    // "Помочь исправить": a screenshot and a mail with it.
    ASSERT_TRUE(engine::native::answerAlert(2));
    // Buttons are answered by their place counted from 1, so 2 is "Помочь исправить" and 3 is
    // "Закрыть". The mail is looked for after another 150 ms of harness time.
    h->advance(150);
    const auto& mails = engine::native::mailRequests();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_EQ(mails[0].to, std::vector<std::string>{"help@tarvel.example"});
    EXPECT_EQ(mails[0].subject, "Тарвель – отчёт об ошибке");
    EXPECT_EQ(mails[0].body, "debug info\n\nappName: Тарвель\nappVersionString: 2.22.80\nplatform: android");
    ASSERT_EQ(mails[0].attachments.size(), 1u);
    EXPECT_EQ(mails[0].attachments[0].filename, "screenshot_debug.png");
    EXPECT_EQ(mails[0].attachments[0].type, "image/png");
    // The attachment is also checked as a file in the temporary folder, since the mail only
    // carries its name and type.
    EXPECT_TRUE(engine::system::isFile(
        engine::system::pathForFile("screenshot_debug.png", engine::system::BaseDir::Temporary)));
    EXPECT_FALSE(engine::runtime().exitRequested());

    // "Закрыть" ends the app.
    h->tap(button);
    // The earlier answer closed the first alert, so this error opens a new one; answerAlert needs
    // it to be up.
    h->runUntil([&] { return engine::native::topAlert() != nullptr; }, 5000);
    ASSERT_TRUE(engine::native::answerAlert(3));
    EXPECT_TRUE(engine::runtime().exitRequested());
}

// On the simulator the alert still appears but no report leaves. With no user set, its text shows
// a placeholder in place of the id.
TEST_F(CrashLogTest, SimulatorSendsNothingAndIosHasOneButton) {
    auto h = run("simulator", "ios");
    // A false result means that CrashLog is set up but did not send; before init the same call
    // gives nullopt.
    EXPECT_EQ(CrashLog::sendError("boom", "trace"), std::optional<bool>(false));
    faultyButton();
    h->tap(button);
    h->advance(500);
    // Waits out any request that may have begun; a count read too early would be 0 even if one
    // were on its way.
    h->runUntil([] { return engine::net::pendingCount() == 0; }, 1000);
    EXPECT_EQ(server.requestCount(), 0u);
    const auto* alert = engine::native::topAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Продолжить"});
    EXPECT_NE(alert->message.find("User: <отсутствует>"), std::string::npos);
}

// An error in the crash log itself must not reach the code that reported the first one, or it
// would start a new error. Both callbacks throw here to show that.
TEST_F(CrashLogTest, SendErrorBeforeInitAndAFailingSenderNeverThrow) {
    EXPECT_EQ(CrashLog::sendError("early", "t"), std::nullopt);
    int pushed = 0;
    CrashLog::init({[&](const CrashLog::CrashReport&) {
                        // Counts before throwing, so pushed tells how often the sender was
                        // reached, not how often it succeeded.
                        ++pushed;
                        throw std::runtime_error("sender broke");
                    },
                    []() -> std::string { throw std::runtime_error("journal broke"); }});
    EXPECT_NO_THROW(CrashLog::sendError("x", "t"));
    // The journal callback throws as well, yet the sender is still called: a report goes out even
    // when its log can't be built.
    EXPECT_EQ(pushed, 1);
    // guard() catches what the block throws and passes it to the handler that CrashLog installed.
    // The empty unprocessedErrors() list shows that the handler took the error.
    engine::runtime().guard([] { throw engine::Error("unhandled"); });
    EXPECT_EQ(pushed, 2);
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    CrashLog::dispose();
    // After dispose() the handler is gone, so the count stays at 2.
    engine::runtime().guard([] { throw engine::Error("after dispose"); });
    EXPECT_EQ(pushed, 2);
}

// Entries keep the order of the calls. The two changes made after logging show which data is held
// by reference and which is fixed at the call.
TEST_F(CrashLogTest, JournalRendering) {
    auto shared = std::make_shared<Value>(Value::object({{"name", "win"}}));
    SessionLog::adEvent(shared);
    Value scene = Value::object({{"scenename", "scenes.Article"},
                                 {"options", Value::object({{"params", Value::object({{"article", Value::object(
                                     {{"data", Value::object({{"id", 5}, {"body", "long text"}})}})}})}})}});
    SessionLog::changeScene(scene);
    // changeScene has already taken its own copy, so entry 1 still says "scenes.Article". The ad
    // event keeps the shared pointer, so entry 0 shows the later name.
    scene["scenename"] = "changed";
    (*shared)["name"] = "win, later";
    // A function can't be written as JSON and becomes the word "function". The password goes
    // entirely, and the user loses the id but keeps the name.
    SessionLog::variablesState(Value::object({{"fn", Value([](const engine::Array&) { return Value(); })},
                                              {"user", Value::object({{"id", 9}, {"name", "Ира"}})},
                                              {"password", "pw"}}));
    engine::runtime().advance(250);
    SessionLog::errorLoadModule(Value::object({{"type", "timeout"}, {"name", "Model.Loader.Adapters.Gpgs"}}));
    auto logs = engine::data::decode(SessionLog::getJsonLogs());
    ASSERT_TRUE(logs && logs->isArray());
    ASSERT_EQ(logs->size(), 4u);
    EXPECT_EQ(logs->at(0).get("options").get("name").asText(), "win, later");
    EXPECT_EQ(logs->at(1).get("type").asText(), "changeScene");
    EXPECT_EQ(logs->at(1).get("options").get("scenename").asText(), "scenes.Article");
    // The article is cut down to its id, which keeps the long body out of the journal; here an id
    // stays, unlike the user's.
    EXPECT_EQ(logs->at(1).get("options").get("options").get("params").get("article").get("data"),
              Value::object({{"id", 5}}));
    EXPECT_EQ(logs->at(2).get("options"),
              Value::object({{"fn", "function"}, {"user", Value::object({{"name", "Ира"}})}}));
    EXPECT_EQ(logs->at(3).get("type").asText(), "loadModule");
    // The clock was moved by 250 ms before this entry, and that is the time it carries.
    EXPECT_EQ(logs->at(3).get("time").asNumber(), 250);
    // The journal lives and dies with the runtime, so a reset leaves an empty but valid array.
    engine::Runtime::reset(true);
    EXPECT_EQ(SessionLog::getJsonLogs(), "[]");
}
