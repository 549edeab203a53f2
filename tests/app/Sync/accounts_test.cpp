// The account protocol and the VK client module against the loopback server.
#include <nlohmann/json.hpp>

#include "Libs/Social/Vkontakte.h"
#include "PostSocial/Login.h"
#include "PostSocial/UserExists.h"
#include "PostSocial/UserImage.h"
#include "PostSocial/UserLogin.h"
#include "PostSocial/UserUpdate.h"
#include "app/Sync/SyncFixture.h"
#include "engine/core/Error.h"
#include "engine/data/Base64.h"
#include "engine/data/Md5.h"
#include "engine/native/Native.h"
#include "engine/sdk/GameServices.h"
#include "engine/sdk/Social.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

using engine::Value;
using json = nlohmann::json;
namespace UL = PostSocial::UserLogin;

namespace {

// Reads the file anew on each call, so the tests see what was really saved and not what is in
// memory. A missing file gives a null value; indexing that yields null again instead of throwing,
// so a comparison simply fails.
json configFile() {
    auto text = engine::system::readFile(engine::system::pathForFile("config.json", engine::system::BaseDir::Documents));
    return text ? json::parse(*text) : json();
}

// Joins title and message into one string, so that a single comparison covers both. Answered
// alerts are no longer pending and drop out, which is why the tests answer them between cases.
std::vector<std::string> alerts() {
    std::vector<std::string> out;
    for (const auto& a : engine::native::pendingAlerts()) out.push_back(a.title + " / " + a.message);
    return out;
}

// Gives "" when there has been no toast, since back() on an empty list is undefined.
std::string lastToast() { return engine::native::toasts().empty() ? "" : engine::native::toasts().back().message; }

}  // namespace

// Starts with player 7 saved in the configuration file but with an empty user in memory. The two
// can then be told apart: a refused sign-in must leave memory without an id and the file still at
// 7.
class AccountsTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        // Comes after the base setup, which signs player 7 in and saves them. Only the copy in
        // memory is emptied here.
        user() = Value::object();
    }
    // Takes the engine's default player, so the id and name match what the simulated game service
    // reports. Binding the temporary to a const reference keeps it alive until the function ends.
    Value player() {
        const auto& p = engine::sdk::GamePlayer{};
        return Value::object({{"playerId", p.id}, {"playerName", p.name}});
    }
};

TEST_F(AccountsTest, GameServicePlayerRegisters) {
    int done = 0;
    UL::registrationService(player(), "gpgs", Value(), [&] { ++done; });
    // The indicator is up as soon as the call returns, before any reply, and has to be gone once
    // the transfers have drained.
    EXPECT_TRUE(engine::native::activityIndicatorVisible());
    ASSERT_TRUE(drain());
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(lastToast(), "Вход успешно выполнен");
    auto req = server.requests().back();
    EXPECT_EQ(req.path, "/game/registration_v2.php");
    // The name is sent as Base64, which keeps Cyrillic text out of the raw query. The null social
    // id is still sent, as an empty parameter.
    EXPECT_EQ(req.query.find("name")->second, engine::data::base64Encode("Игрок"));
    EXPECT_EQ(req.query.find("social_id")->second, "");
    EXPECT_EQ(user().get("registration_type").asText(), "gpgs");
    EXPECT_EQ(user().get("name").asText(), "Игрок");
    json file = configFile();
    // The number comes from the server's reply; seeing 1000 in the file proves that the new player
    // replaced the saved player 7.
    EXPECT_EQ(file["user"]["id"], 1000);
    EXPECT_FALSE(file["user"]["hash"].get<std::string>().empty());
    // The same player again is the same account.
    UL::registrationService(player(), "gpgs", Value(), [&] { ++done; });
    ASSERT_TRUE(drain());
    EXPECT_EQ(done, 2);
    EXPECT_EQ(configFile()["user"]["id"], 1000);
}

// Replies that do not name a player store nothing and run no continuation.
TEST_F(AccountsTest, ServiceRegistrationRefusals) {
    struct Case {
        const char* what;
        std::string body;
    };
    // A reply counts only with state "ok", a whole positive id and a non-empty hash. Each row
    // breaks one of these and keeps the others valid, apart from the last, which cannot be parsed
    // at all.
    const Case cases[] = {
        {"not ok", R"({"state":"error","user_id":5,"hash":"x"})"},
        {"no id", R"({"state":"ok","hash":"x"})"},
        {"zero id", R"({"state":"ok","user_id":0,"hash":"x"})"},
        {"negative id", R"({"state":"ok","user_id":-3,"hash":"x"})"},
        {"fractional id", R"({"state":"ok","user_id":2.5,"hash":"x"})"},
        {"empty hash", R"({"state":"ok","user_id":5,"hash":""})"},
        {"not JSON", "<html>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        server.reply("GET", "/game/registration_v2.php", devserver::DevResponse{200, {}, c.body});
        int done = 0;
        UL::registrationService(player(), "gpgs", "s1", [&] { ++done; });
        ASSERT_TRUE(drain());
        // A refusal still has to take the indicator down, or the screen would stay blocked, but it
        // must not run the continuation.
        EXPECT_EQ(done, 0);
        EXPECT_FALSE(user().has("id"));
        EXPECT_FALSE(engine::native::activityIndicatorVisible());
        EXPECT_EQ(configFile()["user"]["id"], 7) << "the stored player stays";
    }
    // A reply without name and kind keeps what was sent.
    server.reply("GET", "/game/registration_v2.php",
                 devserver::DevResponse{200, {}, R"({"state":"ok","user_id":"12","hash":"k"})"});
    // Here the id arrives as the text "12" and is accepted. The call also leaves out the
    // continuation, which is optional. The name then comes from the player passed in, and the kind
    // from the second argument.
    UL::registrationService(player(), "apple", "s1");
    ASSERT_TRUE(drain());
    EXPECT_EQ(user().get("name").asText(), "Игрок");
    EXPECT_EQ(user().get("registration_type").asText(), "apple");
}

TEST_F(AccountsTest, MissingRegistrationDataAlertsAndSendsNothing) {
    // The first call has no player at all; the second has a name but no player id, and a social id
    // does not make up for that. Both stop before the network, and together they leave a single
    // pending alert.
    UL::registrationService(Value(), "gpgs");
    UL::registrationService(Value::object({{"playerName", "Игрок"}}), "gpgs", "s1");
    engine::runtime().advance(5);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(alerts(), std::vector<std::string>{"Ошибка / Ошибка авторизации, синхронизация не работает"});
    const SessionLog::Entry* state = nullptr;
    // Runs to the end without stopping, so the newest matching entry wins, which is the one from
    // the second call.
    for (const auto& e : SessionLog::entries())
        if (e.type == "variablesState") state = &e;
    ASSERT_NE(state, nullptr);
    // The entry notes a missing player id as "nil" and the social id merely as "set", so the value
    // "s1" itself stays out of the log.
    EXPECT_EQ(state->options->get("gpgs_id").asText(), "nil");
    EXPECT_EQ(state->options->get("social_id").asText(), "set");
    EXPECT_EQ(state->options->get("user_name").asText(), "Игрок");
}

// Two registrations in flight: only the later one may set the player.
TEST_F(AccountsTest, ANewRegistrationCancelsTheOneInFlight) {
    // The first player's reply is held back for 300 ms and the second's comes at once. If the
    // first request were not cancelled, its late reply would overwrite id 32 with 31 and raise the
    // counter to 2.
    server.route("GET", "/game/registration_v2.php", [](const devserver::DevRequest& r, devserver::DevResponse& res) {
        bool first = r.query.find("gpgs_id")->second == "first";
        res.delayMs = first ? 300 : 0;
        res.contentType = "application/json";
        res.body = first ? R"({"state":"ok","user_id":31,"hash":"a"})" : R"({"state":"ok","user_id":32,"hash":"b"})";
    });
    int done = 0;
    UL::registrationService(Value::object({{"playerId", "first"}, {"playerName", "A"}}), "gpgs", "", [&] { ++done; });
    UL::registrationService(Value::object({{"playerId", "second"}, {"playerName", "B"}}), "gpgs", "", [&] { ++done; });
    ASSERT_TRUE(drain());
    // Waits beyond the 300 ms delay, so that a late first reply would have had time to do its
    // damage before the checks.
    engine::runtime().advance(500);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(configFile()["user"]["id"], 32);
}

TEST_F(AccountsTest, EmailRegistrationReplies) {
    struct Case {
        const char* what;
        std::string reply;  // "" = network error
        std::string alert, toast;
    };
    // The rows depend on their order. The same address is sent each time, so the first row
    // registers it and the second is told that it is taken.
    const Case cases[] = {
        {"new address", "", "Подтвердите e-mail / Мы отправили Вам письмо для подтверждения", ""},
        {"registered before", "", "Ошибка / Этот e-mail уже был зарегистрирован ранее!", ""},
        {"no network", "-", "", "Отсутствует интернет подключение"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A dash marks the network failure: the address is switched to port 1 on the loopback,
        // where nothing is expected to listen. It stays switched, so this row has to be last.
        if (c.reply == "-") Const::API_PATH = "http://127.0.0.1:1/game/";
        UL::registration("email", Value(), "ann@example.ru", "secret", "Аня", " ab 12 ", 1);
        ASSERT_TRUE(drain());
        EXPECT_EQ(alerts().empty() ? "" : alerts().back(), c.alert);
        if (!c.toast.empty()) {
            EXPECT_EQ(lastToast(), c.toast);
        }
        // Answers until no alert is left, so that the next row sees only its own. Pressing the
        // button in the first row also produces the toast checked below.
        while (engine::native::answerAlert(1)) {
        }
    }
    auto req = server.requests().front();
    EXPECT_EQ(req.query.find("email")->second, engine::data::base64Encode("ann@example.ru"));
    EXPECT_EQ(req.query.find("hash")->second, engine::data::md5Hex("secretann@example.ru"));
    EXPECT_EQ(req.query.find("code")->second, "ab12");
    EXPECT_EQ(req.query.find("spam")->second, "1");
    // The confirmation alert's button repeats the sentence as a toast.
    ASSERT_FALSE(engine::native::toasts().empty());
    EXPECT_EQ(engine::native::toasts()[0].message, "Мы отправили Вам письмо для подтверждения");
    // Registering by e-mail signs nobody in, since the address has yet to be confirmed.
    EXPECT_FALSE(user().has("id"));

    struct Code {
        std::string in, out;
    };
    // Whitespace is removed, tabs included, so " 7\t8 " becomes "78". Any other character outside
    // Latin letters and digits voids the whole code instead of being skipped: "ab-12" gives "" and
    // not "ab12".
    for (const auto& c : std::vector<Code>{{"AB 12", "AB12"}, {"ab-12", ""}, {"", ""}, {"код1", ""}, {" 7\t8 ", "78"}})
        EXPECT_EQ(UL::cleanCode(c.in), c.out) << c.in;
}

TEST_F(AccountsTest, EmailSignIn) {
    auto add = [&](const std::string& id, const std::string& email, bool confirmed, int hints) {
        devserver::GameServerStore::User u;
        u.id = id;
        u.name = "Почта";
        u.hash = "session-" + id;
        u.email = email;
        // Has to follow the client's formula, password first and then address, or the right
        // password would be refused.
        u.credential = engine::data::md5Hex("pw" + email);
        u.confirmed = confirmed;
        u.hints = hints;
        game->addUser(u);
    };
    add("41", "a@x.ru", true, 5);
    add("42", "b@x.ru", true, 0);
    add("43", "c@x.ru", false, 0);
    ConfigManager::load();
    // Hints are compared with this starting value, so the test does not depend on how many a new
    // player is given.
    const int64_t hintsBefore = ConfigManager::getHints();

    UL::authorization("email", Value(), "a@x.ru", "pw");
    EXPECT_TRUE(engine::native::activityIndicatorVisible());
    ASSERT_TRUE(drain());
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    // The id is stored in the type the server sent: text "41" here, but the number 44 at the end
    // of the test, where the reply holds a number.
    EXPECT_EQ(configFile()["user"]["id"], "41");
    EXPECT_EQ(configFile()["user"]["registration_type"], "email");
    EXPECT_EQ(configFile()["hints"]["count"], hintsBefore + 5);
    EXPECT_EQ(alerts().back(), "Поздравляем! / Вы получили 5 подсказок!");
    EXPECT_EQ(lastToast(), "Вход успешно выполнен");
    // Closes the congratulation, so that the next sign-in can be checked for raising no alert at
    // all.
    engine::native::answerAlert(1);

    UL::authorization("email", Value(), "b@x.ru", "pw");
    ASSERT_TRUE(drain());
    EXPECT_EQ(configFile()["user"]["id"], "42");
    EXPECT_EQ(ConfigManager::getHints(), hintsBefore + 5) << "hints 0 adds nothing";
    EXPECT_TRUE(alerts().empty());

    struct Case {
        const char* what;
        std::string email, password;
        std::string alert, toast;
    };
    // A wrong password gets the same alert as an unconfirmed address. The saved player must stay
    // 42, the last one who signed in properly.
    const Case cases[] = {
        {"unconfirmed", "c@x.ru", "pw", "Ошибка / Вы не подтвердили этот e-mail!", ""},
        {"wrong password", "a@x.ru", "nope", "Ошибка / Вы не подтвердили этот e-mail!", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UL::authorization("email", Value(), c.email, c.password);
        ASSERT_TRUE(drain());
        EXPECT_EQ(alerts().empty() ? "" : alerts().back(), c.alert);
        engine::native::answerAlert(1);
        EXPECT_EQ(configFile()["user"]["id"], "42");
    }
    // Replies the client reads apart from the server's own.
    struct Reply {
        const char* what;
        std::string body;
        std::string alert;
    };
    // The first three cannot name a player and count as a wrong password. The last is a valid
    // sign-in with an absurd gift: the player is accepted and the 5000000 hints are ignored
    // without an alert.
    const Reply replies[] = {
        {"not JSON", "oops", "Ошибка / Неверный пароль или e-mail!"},
        {"confirmed without a hash", R"({"status":1,"user_id":9})", "Ошибка / Неверный пароль или e-mail!"},
        {"confirmed with a bad id", R"({"status":1,"user_id":"x","hash":"h"})", "Ошибка / Неверный пароль или e-mail!"},
        {"absurd hints", R"({"status":1,"user_id":44,"hash":"h","hints":5000000})", ""},
    };
    for (const auto& r : replies) {
        SCOPED_TRACE(r.what);
        server.reply("GET", "/game/authorization_email/", devserver::DevResponse{200, {}, r.body});
        UL::authorization("email", Value(), "a@x.ru", "pw");
        ASSERT_TRUE(drain());
        EXPECT_EQ(alerts().empty() ? "" : alerts().back(), r.alert);
        engine::native::answerAlert(1);
        EXPECT_FALSE(engine::native::activityIndicatorVisible());
    }
    EXPECT_EQ(configFile()["user"]["id"], 44);
    // Still only the 5 hints of the first sign-in: neither the refusals nor the absurd amount
    // changed the total.
    EXPECT_EQ(ConfigManager::getHints(), hintsBefore + 5);

    // Placed last because the client cannot reach the test server any more after this.
    Const::API_PATH = "http://127.0.0.1:1/game/";
    UL::authorization("email", Value(), "a@x.ru", "pw");
    ASSERT_TRUE(drain());
    EXPECT_EQ(lastToast(), "Отсутствует интернет подключение");
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
}

TEST_F(AccountsTest, AccountCheckAnswersOnlyFor2xx) {
    // The values sit on both sides of the limits: 200 and 300 are answered, 199 and 301 are not.
    // Outside that range the listener is not called at all, so a caller gets no "does not exist"
    // answer from a server error.
    for (int status : {199, 200, 300, 301, 404, 500}) {
        SCOPED_TRACE(status);
        server.reply("POST", "/game/checker.php", devserver::DevResponse{status, {}, R"({"state":"ok"})"});
        std::vector<Value> heard;
        PostSocial::UserExists::isExists("vk", "123", [&](const Value& e) { heard.push_back(e); });
        ASSERT_TRUE(drain());
        if (status >= 200 && status <= 300) {
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0], Value::object({{"isExists", true}}));
        } else {
            EXPECT_TRUE(heard.empty());
        }
    }
    // A good status with an unreadable body is still answered, but with false.
    server.reply("POST", "/game/checker.php", devserver::DevResponse{200, {}, "nope"});
    Value heard;
    PostSocial::UserExists::isExists("vk", "123", [&](const Value& e) { heard = e; });
    ASSERT_TRUE(drain());
    EXPECT_EQ(heard, Value::object({{"isExists", false}}));
    EXPECT_EQ(server.requests().back().body, "registration_type=vk&social_id=123");

    // Returns the error's text, or "" when nothing was thrown. The checks search for a part of the
    // text, and searching "" finds nothing, so a call that fails to raise fails the test too.
    // Exceptions of other types pass through.
    auto raises = [](const std::function<void()>& f) {
        try {
            f();
        } catch (const engine::Error& e) {
            return std::string(e.what());
        }
        return std::string();
    };
    EXPECT_NE(raises([] { PostSocial::UserExists::isExists(Value(), "1", [](const Value&) {}); })
                  .find("argument #1 'registration_type' is missing"),
              std::string::npos);
    EXPECT_NE(raises([] { PostSocial::UserExists::isExists("vk", Value(), [](const Value&) {}); })
                  .find("argument #2 'social_id' is missing"),
              std::string::npos);
    EXPECT_NE(raises([] { PostSocial::UserExists::isExists("vk", "1", {}); }).find("argument #3 'listener' is missing"),
              std::string::npos);
    EXPECT_NE(raises([] { PostSocial::UserUpdate::update(1, "h", Value()); }).find("argument #3 'gpgsId' is missing"),
              std::string::npos);
}

TEST_F(AccountsTest, UpdateRefreshesNameAndHash) {
    devserver::GameServerStore::User u;
    u.id = "50";
    u.name = "Новое имя";
    u.hash = "old";
    u.registrationType = "gpgs";
    u.gpgsId = "g-50";
    game->addUser(u);
    // Memory was emptied in the setup, so the player to refresh is put back by hand. It has no
    // registration type, so the "gpgs" found in the file later can only come from the server.
    user() = Value::object({{"id", 50}, {"hash", "old"}, {"name", "Старое"}});
    PostSocial::UserUpdate::update(50, "old", "g-50");
    ASSERT_TRUE(drain());
    EXPECT_EQ(user().get("name").asText(), "Новое имя");
    // The server answers with a changed hash, "old" becoming "oldu", and the client has to adopt
    // it.
    EXPECT_EQ(user().get("hash").asText(), "oldu");
    EXPECT_EQ(configFile()["user"]["registration_type"], "gpgs");
    // A refusal changes nothing.
    PostSocial::UserUpdate::update(50, "wrong", "g-50");
    ASSERT_TRUE(drain());
    EXPECT_EQ(user().get("hash").asText(), "oldu");
}

TEST_F(AccountsTest, AppleSignInOnlyOnRecentIos) {
    struct Case {
        const char* platform;
        const char* version;
        bool opens;
    };
    // Platform and version both count: iOS 12.4 is too old, and Android 14 is refused although its
    // number is higher than 13.
    for (const auto& c : {Case{"ios", "13.1", true}, Case{"ios", "12.4", false}, Case{"android", "14", false}}) {
        SCOPED_TRACE(c.version);
        auto dev = engine::system::defaultDevice(c.platform, false);
        dev.platformVersion = c.version;
        engine::system::setDevice(dev);
        std::string id, name;
        PostSocial::Login::get("apple", [&](const std::string& i, const std::string& n) {
            id = i;
            name = n;
        });
        // "vk" has no sign-in here, so this listener must stay silent. If it ran, the id would
        // start with "vk:" and the comparison below would fail.
        PostSocial::Login::get("vk", [&](const std::string& i, const std::string&) { id = "vk:" + i; });
        engine::runtime().advance(500);
        EXPECT_EQ(id, c.opens ? "001234.apple-user" : "");
        if (c.opens) {
            EXPECT_EQ(name, "Иван Петров");
        }
    }
}

TEST_F(AccountsTest, Avatars) {
    namespace UI = PostSocial::UserImage;
    server.reply("GET", "/photos/42.png", devserver::DevResponse{200, {}, "PNGDATA"});
    engine::sdk::vk().script.photos["42"] = server.baseUrl() + "/photos/42.png";
    // A photo address that is not a web address must not be loaded, even though the network itself
    // reported it.
    engine::sdk::vk().script.photos["43"] = "file:///etc/passwd";
    std::vector<Value> heard;
    UI::load("vk", [&](const Value& e) { heard.push_back(e); }, "42");
    UI::load("vk", [&](const Value& e) { heard.push_back(e); }, "43");
    UI::load("vk", [&](const Value& e) { heard.push_back(e); }, "../42");
    // Gives the photo lookups time to answer first. With no transfer started yet, drain would see
    // nothing pending and return at once.
    engine::runtime().advance(300);
    ASSERT_TRUE(drain());
    // Only "42" is heard from. The file address and the id "../42" produce no event, not even a
    // failure.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].get("status").asInt(), 200);
    EXPECT_TRUE(UI::isExist("vk", "42"));
    EXPECT_FALSE(UI::isExist("vk", "43"));
    EXPECT_FALSE(UI::isExist("twitter", "42"));
    struct Name {
        const char* kind;
        Value id;
        std::string file;
    };
    // An id becomes part of a file name, so an id with a slash or an empty one gives "", as does
    // an unknown network. A number is accepted like text: 42 for "fb" gives "fb_42", without the
    // extension that "vk" adds.
    for (const auto& n : {Name{"vk", "42", "42.png"}, Name{"fb", 42, "fb_42"}, Name{"twitter", "42", ""},
                          Name{"vk", "../x", ""}, Name{"fb", "", ""}, Name{"vk", "4/2", ""}})
        EXPECT_EQ(UI::getFileName(n.kind, n.id), n.file) << n.kind << " " << n.id.toString();
}

TEST_F(AccountsTest, VkModuleCalls) {
    namespace VK = Social::Vkontakte;
    auto& vk = engine::sdk::vk();
    vk.script.photos["5"] = "https://vk.example/5.jpg";
    vk.script.friends = {{1, "Аня", "Иванова"}};
    VK::post("Поздравьте меня!");
    EXPECT_EQ(vk.posts(), std::vector<std::string>{"Поздравьте меня!"});

    std::vector<Value> heard;
    std::vector<bool> invited;
    VK::getUserImage(5, [&](const Value& r) { heard.push_back(r); });
    VK::getFriendsList(Value::object(), [&](const Value& r) { heard.push_back(r); });
    VK::inviteFriend(Value::object({{"user_id", 1}}), [&](bool ok) { invited.push_back(ok); });
    engine::runtime().advance(300);
    ASSERT_EQ(heard.size(), 2u);
    // Answers keep the shape of the VK service, with the data wrapped in "response": a plain list
    // for users, and a count with items for friends.
    EXPECT_EQ(heard[0].get("response").at(0).get("photo_100").asText(), "https://vk.example/5.jpg");
    EXPECT_EQ(heard[1].get("response").get("count").asInt(), 1);
    EXPECT_EQ(heard[1].get("response").get("items").at(0).get("first_name").asText(), "Аня");
    EXPECT_EQ(invited, std::vector<bool>{true});

    // Failure is reported through the same callbacks, as null for data and false for the
    // invitation, so a caller is not left waiting. The null user id is answered in the same way.
    vk.script.failing = true;
    heard.clear();
    invited.clear();
    VK::getUserImage(5, [&](const Value& r) { heard.push_back(r); });
    VK::getUserImage(Value(), [&](const Value& r) { heard.push_back(r); });
    VK::getFriendsList(Value::object(), [&](const Value& r) { heard.push_back(r); });
    VK::inviteFriend(Value::object({{"user_id", 1}}), [&](bool ok) { invited.push_back(ok); });
    VK::post("не дойдёт");
    engine::runtime().advance(300);
    ASSERT_EQ(heard.size(), 3u);
    for (const auto& r : heard) EXPECT_TRUE(r.isNull());
    EXPECT_EQ(invited, std::vector<bool>{false});
    // Still the one post from before the failure; the second was not recorded and raised no error.
    EXPECT_EQ(vk.posts().size(), 1u);
}
