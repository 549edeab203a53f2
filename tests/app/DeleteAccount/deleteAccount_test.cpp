// Account deletion: its texts, the consent and confirmation flow, the server
// request on the loopback, the reply table and the local wipe.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "Model/CheckboxSheet.h"
#include "Model/DeleteAccount/Messages.h"
#include "Presenter/DeleteAccountPresenter.h"
#include "app/Sync/SyncFixture.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

using engine::Value;
namespace native = engine::native;
namespace fs = std::filesystem;
namespace Messages = DeleteAccount::Messages;
namespace P = DeleteAccountPresenter;

namespace {

// Records each call as one string in order, such as "fail wifi" or "ok apple", so a test can
// compare the whole conversation with the presenter, including calls that should not have come.
struct FakeView : P::IView {
    std::vector<std::string> calls;
    void close(const std::string& effect, double time) override {
        calls.push_back("close " + effect + " " + std::to_string(static_cast<int>(time)));
    }
    void goBack() override { calls.push_back("goBack"); }
    void showDeleteMessageOk(bool hadAppleId) override { calls.push_back(hadAppleId ? "ok apple" : "ok"); }
    void showDeleteMessageFail(const std::string& reason) override { calls.push_back("fail " + reason); }
};

engine::display::TouchEvent ended() {
    engine::display::TouchEvent e;
    e.phase = "ended";
    return e;
}

// Builds a finished network event, so a test can hand the presenter a reply without going through
// the server.
engine::net::NetworkEvent reply(int status, const std::string& body, bool isError = false) {
    engine::net::NetworkEvent e;
    e.phase = "ended";
    e.status = status;
    e.response = body;
    e.isError = isError;
    return e;
}

}  // namespace

// Puts a presenter with a recording view on top of the sync fixture. SetUp gives the configuration
// and two catalogue rows values that are neither zero nor null, so that a wipe and the lack of one
// can be told apart.
class DeleteAccountTest : public SyncTest {
protected:
    void SetUp() override {
        SyncTest::SetUp();
        view = std::make_shared<FakeView>();
        P::init(view, {});
        ConfigManager::addHints(5);
        ConfigManager::setSolved(3);
        ConfigManager::addScore(40);
        ConfigManager::save();
        put(1, 100, "[1,2]", 1);
        put(2, 40, "[3]", 0);
    }
    std::string docs() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }
    // Progress in the catalogue must become null, not 0, and the rows themselves stay.
    void expectWiped() {
        EXPECT_EQ(ConfigManager::getHints(), 0);
        EXPECT_EQ(ConfigManager::getSolved(), 0);
        EXPECT_EQ(ConfigManager::getScore(), 0);
        EXPECT_EQ(ConfigManager::getAppleId(), "");
        EXPECT_FALSE(ConfigManager::getUser().has("id"));
        EXPECT_FALSE(ConfigManager::getUser().has("hash"));
        for (int id : {1, 2}) {
            EXPECT_TRUE(row(id).get("percent").isNull()) << id;
            EXPECT_TRUE(row(id).get("words_ids").isNull()) << id;
        }
    }
    // Checks a sample from each place a wipe touches: the configuration, the user and the
    // catalogue. Hints need only be above zero, while the other values are exact.
    void expectKept() {
        EXPECT_GT(ConfigManager::getHints(), 0);
        EXPECT_EQ(ConfigManager::getSolved(), 3);
        EXPECT_EQ(ConfigManager::canonicalId(ConfigManager::getUser().get("id")), "7");
        EXPECT_EQ(row(2).get("percent").asInt(), 40);
    }
    // Consents and answers the confirmation with the given button.
    void confirm(int button) {
        // The box is ticked here each time, so callers need no consent of their own. A failed
        // ASSERT leaves this helper only, not the test that called it.
        P::onCheckboxTouch(true, true);
        P::onDeleteRequestTouch(ended());
        ASSERT_NE(native::topAlert(), nullptr);
        ASSERT_EQ(native::topAlert()->title, "Удаление аккаунта");
        native::answerAlert(button);
    }
    std::shared_ptr<FakeView> view;
};

TEST_F(DeleteAccountTest, WarningAndConsentTexts) {
    // SetUp has already added hints and score, so the reset is needed for exact numbers. They also
    // cover the Russian plural forms: 1 and 21 take the singular, 11 the plural although it ends
    // in 1.
    ConfigManager::resetConfig();
    ConfigManager::addHints(1);
    ConfigManager::setSolved(21);
    ConfigManager::addScore(11);
    const std::string w = Messages::getWarning();
    EXPECT_NE(w.find("- 1 подсказку\n- 21 разгаданный сканворд\n- 11 разгаданных слов\n"), std::string::npos) << w;
    // rfind with position 0 can match only at the start, which makes this a prefix check.
    EXPECT_EQ(w.rfind("ВНИМАНИЕ!\n\n", 0), 0u);

    EXPECT_NE(Messages::getAgree().find("аккаунт (7) будет"), std::string::npos);
    // Without a user the text must still be built, with a placeholder for the id.
    user() = Value::object();
    EXPECT_NE(Messages::getAgree().find("аккаунт (<none>) будет"), std::string::npos);

    EXPECT_EQ(Messages::getDeleteMessageOk(false).text, "Мы удалили ваш аккаунт и все связанные с ним данные.");
    EXPECT_EQ(Messages::getDeleteMessageOk(false).title, "Удаленние аккаунта");
    EXPECT_NE(Messages::getDeleteMessageOk(true).text.find("данные, но вам также понадобится"), std::string::npos);
    const struct {
        const char* reason;
        const char* tail;
    } fails[] = {{"no_user_id", " Неудалось получить ваш ID."},
                 {"not_checked", " Переданные данные недействительны."},
                 {"wifi", " Проверте своё подключение к Интернет."},
                 {"other", " Неизвестная ошибка!"},
                 {"", " Неизвестная ошибка!"}};
    for (const auto& f : fails) {
        auto m = Messages::getDeleteMessageFail(f.reason);
        EXPECT_EQ(m.title, "Упс");
        EXPECT_EQ(m.text, std::string("Возникла ошибка при удаление аккаунта.") + f.tail) << f.reason;
    }
}

TEST_F(DeleteAccountTest, ConsentIsAskedForUntilTheBoxIsTicked) {
    // Nothing is ticked yet, so the tap must bring up the error, not the confirmation.
    P::onDeleteRequestTouch(ended());
    ASSERT_NE(native::topAlert(), nullptr);
    EXPECT_EQ(native::topAlert()->title, "Ошибка!");
    native::answerAlert(1);

    P::onCheckboxTouch(true, true);
    P::onCheckboxTouch(false, false);  // a press without a target changes nothing
    EXPECT_TRUE(P::consent());
    P::onCheckboxTouch(true, false);
    P::onDeleteRequestTouch(ended());
    EXPECT_EQ(native::topAlert()->title, "Ошибка!");
    native::answerAlert(1);

    // Reopened after ticking: unticked again.
    P::onCheckboxTouch(true, true);
    // init must clear the consent even when it gets the same view again, or a reopened screen
    // would start out ticked.
    P::init(view, {});
    EXPECT_FALSE(P::consent());

    confirm(2);  // "Нет"
    drain();
    EXPECT_EQ(requestsTo("del/account/index.php"), 0u);
    EXPECT_EQ(native::topAlert(), nullptr);
    expectKept();
}

TEST_F(DeleteAccountTest, YesDeletesOnTheServerThenWipes) {
    // The wipe clears this id too, yet the view must hear "ok apple". The presenter therefore has
    // to note that there was one before it wipes.
    ConfigManager::setAppleId("apple-1");
    confirm(1);
    EXPECT_TRUE(P::pending());
    // The confirmation still appears while a request is pending, as confirm() asserts. The repeat
    // is dropped after the answer, which is why one request is counted below.
    confirm(1);  // a second "Да" while the first is on its way
    ASSERT_TRUE(drain());
    ASSERT_EQ(requestsTo("del/account/index.php"), 1u);
    for (const auto& r : server.requests())
        if (r.path == "/game/del/account/index.php") {
            auto f = r.form();
            EXPECT_EQ(f.find("user_id")->second, "7");
            // The hash holds "+", "/" and "=", which have meanings of their own in a form body. It
            // arrives whole only if the client encodes them.
            EXPECT_EQ(f.find("hash")->second, "h+/=");
        }
    {
        // The user table is shared with the loopback server, so it is read under its mutex.
        std::lock_guard<std::mutex> lock(game->mu);
        EXPECT_TRUE(game->users.empty());
    }
    EXPECT_EQ(view->calls, std::vector<std::string>{"ok apple"});
    expectWiped();
    // The screen is left only once the success message is acknowledged; until then "ok apple" was
    // the sole call.
    P::onDeleteRequestOK({"clicked", 1});
    EXPECT_EQ(view->calls.back(), "goBack");
}

TEST_F(DeleteAccountTest, RepliesThatAreNotASuccessWipeNothing) {
    // Both the status and the body count: status 500 fails even with state "ok", and status 200
    // fails without it. A message in the body becomes the reason, while a transport error becomes
    // "wifi".
    const struct {
        engine::net::NetworkEvent e;
        const char* call;
    } cases[] = {{reply(-1, "", true), "fail wifi"},
                 {reply(200, R"({"message": "not_checked"})"), "fail not_checked"},
                 {reply(200, R"({"message": "no_user_id"})"), "fail no_user_id"},
                 {reply(200, "<html>"), "fail "},
                 {reply(200, R"({"state": "no"})"), "fail "},
                 {reply(500, R"({"state": "ok"})"), "fail "}};
    for (const auto& c : cases) {
        view->calls.clear();
        P::onDeleteReply(c.e);
        EXPECT_EQ(view->calls, std::vector<std::string>{c.call}) << c.e.response;
        expectKept();
    }
    // The same presenter still accepts a success after the failures. No Apple id was set here, so
    // the view gets the plain "ok".
    P::onDeleteReply(reply(200, R"({"state": "ok"})"));
    EXPECT_EQ(view->calls.back(), "ok");
    expectWiped();
}

TEST_F(DeleteAccountTest, WipeRemovesEverySaveV2AndKeepsTheRest) {
    namespace sys = engine::system;
    const std::string d = docs();
    // The folder "deep" will hold nothing but a save_v2, so it must vanish once emptied. The two
    // puzzle folders each keep another file and must stay.
    fs::create_directories(d + "/issue1/1/deep");
    fs::create_directories(d + "/issue1/2");
    sys::writeFile(d + "/issue1/1/save_v2", "x");
    sys::writeFile(d + "/issue1/1/deep/save_v2", "x");
    sys::writeFile(d + "/issue1/1/data.json", "{}");
    sys::writeFile(d + "/issue1/2/save_v2", "x");
    sys::writeFile(d + "/issue1/2/save", "x");
    const fs::path outside = dir / "outside";
    fs::create_directories(outside);
    sys::writeFile((outside / "save_v2").string(), "x");
    // The link leads from the documents to a folder elsewhere. The wipe must not follow it, or it
    // would delete a save_v2 that lies outside.
    fs::create_directory_symlink(outside, d + "/link");

    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET solving_time = 55 WHERE id = 1");

    P::wipe();
    expectWiped();
    EXPECT_FALSE(fs::exists(d + "/issue1/1/save_v2"));
    EXPECT_FALSE(fs::exists(d + "/issue1/1/deep"));
    EXPECT_FALSE(fs::exists(d + "/issue1/2/save_v2"));
    EXPECT_TRUE(fs::exists(d + "/issue1/1/data.json"));
    EXPECT_TRUE(fs::exists(d + "/issue1/2/save"));
    EXPECT_TRUE(fs::exists(outside / "save_v2"));
    // The last user id outlives the user record, and solving_time outlives the percent and
    // words_ids of the same row.
    EXPECT_EQ(ConfigManager::canonicalId(ConfigManager::getlastUserId()), "7");
    EXPECT_EQ(row(1).get("solving_time").asInt(), 55);
}

TEST_F(DeleteAccountTest, AWipeStepThatFailsLetsTheOthersRun) {
    // With the catalogue closed its step can't succeed, but the configuration and the user must
    // still be cleared. expectWiped() is no use here, since it reads catalogue rows.
    catalog().close();
    P::wipe();
    EXPECT_EQ(ConfigManager::getHints(), 0);
    EXPECT_FALSE(ConfigManager::getUser().has("id"));
}

TEST(CheckboxSheet, TwoFramesOfEighty) {
    // Frames are numbered from 1 and stacked downwards, so the second starts at y 80.
    auto s = CheckboxSheet::sheet();
    ASSERT_EQ(s->frameCount(), 2);
    EXPECT_EQ(s->frame(2)->y, 80);
    EXPECT_EQ(s->frame(1)->width, 80);
}
