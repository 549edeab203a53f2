// Help requests, sharing, the VK prompt, the win share overlay and the help
// screen's presenter.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "Libs/ShareContent.h"
#include "Libs/TestLib/EmptyScene.h"
#include "Model/Help/Data/SocialButtonsList.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/askVK.h"
#include "Overlay/share.h"
#include "PostSocial/CreatorMessage.h"
#include "PostSocial/Facebook.h"
#include "Presenter/HelpPresenter.h"
#include "SQLiteHelper.h"
#include "Scenes.h"
#include "app/CatalogFixture.h"
#include "backEvent.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Url.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/Social.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

using engine::Value;
namespace native = engine::native;
namespace scene = engine::scene;
namespace CM = PostSocial::CreatorMessage;

namespace {

// The addresses differ by screen (h.example for help, w.example for the win overlay) and by
// network, so a matching text also proves which settings key was read. Two keys with the same
// value would let a mix-up pass. The tests repeat these strings literally, so a change here has to
// be carried over to them.
const char* kSettings = R"({
  "STORE_LINK": "https://store.example/app",
  "HELP_TWITTER_URL": "https://h.example/tw", "HELP_FACEBOOK_URL": "https://h.example/fb",
  "HELP_VK_URL": "https://h.example/vk", "HELP_WHATSAPP_URL": "https://h.example/wa",
  "HELP_FACEBOOK_PICTURE": "https://h.example/logo.png",
  "WIN_TWITTER_URL": "https://w.example/tw", "WIN_FACEBOOK_URL": "https://w.example/fb",
  "WIN_VK_URL": "https://w.example/vk", "WIN_WHATSAPP_URL": "https://w.example/wa",
  "WIN_FACEBOOK_PICTURE": "https://w.example/win.png",
  "VK_COMMUNITY_URL": "https://vk.example/tarvel"
})";

}  // namespace

// Base for the sharing tests: boot builds a fresh engine harness and loads the constants from a
// settings file written for it. A test may boot again halfway to change platform; the recorded
// share requests start empty then, and files have to be created again.
class ShareTest : public ::testing::Test {
protected:
    void SetUp() override { boot("android"); }
    // The settings live in Const, outside the harness, so destroying the harness does not clear
    // them. Without the reset the next test would start with these addresses.
    void TearDown() override {
        h.reset();
        Const::resetSettings();
    }
    void boot(const std::string& platform) {
        // The old harness goes before the new one is built. Assigning the new one directly would
        // construct it while the old was still alive, and two would overlap on the same engine
        // globals.
        h.reset();
        engine::testing::HarnessOptions o;
        o.platform = platform;
        h = std::make_unique<engine::testing::Harness>(o);
        engine::runtime().setExitOnUnhandled(false);
        // The file goes into the data root of the harness just created, so this has to follow its
        // construction.
        std::string path = h->dataRoot() + "/test-settings.json";
        FILE* f = std::fopen(path.c_str(), "w");
        std::fputs(kSettings, f);
        std::fclose(f);
        // Clearing first keeps values of an earlier boot from showing through for keys that the
        // file lacks.
        Const::resetSettings();
        Const::loadSettings(path);
        app::registerScenes();
    }
    // Asked anew on each call, because another boot may bring another Documents directory and a
    // path kept from before it could be stale.
    std::string docs() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }
    // Makes the directory first, since a newly booted data root may not have it yet. The content
    // is a single byte: the tests depend on the file's name and existence, not on picture data.
    void touchFile(const std::string& name) {
        std::filesystem::create_directories(docs());
        engine::system::writeFile(docs() + "/" + name, "x");
    }
    std::unique_ptr<engine::testing::Harness> h;
};

TEST_F(ShareTest, HelpRequestTexts) {
    struct Case {
        const char* network;
        std::string clue, mask;
        std::string request;
    };
    // Ends in a line break, so that a link appended to it starts on its own line. The same text
    // without a link is the second value getMessage returns.
    const std::string plain = "Столица Франции - это?\nСлово: П*Р*Ж\n";
    // Names without an address of their own, here "" and "telegram", fall back to the store link.
    // With clue and mask empty only the link part is left. The mask "П*Р*Ж" takes 8 bytes in UTF-8
    // (three letters of two bytes, two asterisks), yet the WhatsApp text must say 5 letters, so
    // characters have to be counted, not bytes.
    const Case cases[] = {
        {"", "Столица Франции", "П*Р*Ж", plain + "Zadezavuz: https://store.example/app"},
        {"whatsapp", "Столица Франции", "П*Р*Ж",
         "Подскажи \"Столица Франции\" - это? Слово из 5 букв. Разгадываю сканворд https://h.example/wa"},
        {"twiter", "Столица Франции", "П*Р*Ж", plain + "https://h.example/tw"},
        {"vk", "Столица Франции", "П*Р*Ж", plain + "https://h.example/vk"},
        {"twiter", "", "", "https://h.example/tw"},
        {"vk", "", "", "https://h.example/vk"},
        {"telegram", "", "", "Zadezavuz: https://store.example/app"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.network);
        auto [request, second] = CM::getMessage(c.network, c.clue, c.mask);
        EXPECT_EQ(request, Value(c.request));
        // The second value depends on the clue alone, not on the network.
        EXPECT_EQ(second, c.clue.empty() ? "" : plain);
    }
    // Facebook gets an object instead of a string, so it stays out of the table. The link has its
    // own field there, which is why the description is the plain text with no address at the end.
    auto [fb, second] = CM::getMessage("facebook", "Столица Франции", "П*Р*Ж");
    ASSERT_TRUE(fb.isObject());
    EXPECT_EQ(fb, Value::object({{"title", "Разгадываю Zadezavuz - Дормина Моя"},
                                 {"link", "https://h.example/fb"},
                                 {"description", plain},
                                 {"picture", "https://h.example/logo.png"}}));
}

TEST_F(ShareTest, ShareByPlatform) {
    touchFile("pic.png");
    ShareContent::Options o;
    o.message = "Подскажите";
    // Four candidates, one survivor: "pic.png" exists, "../x" climbs out of the directory, the
    // third is an absolute path although it points at the same existing file, and "missing.png"
    // was never created.
    o.image = {{"pic.png", engine::system::BaseDir::Documents}, {"../x", engine::system::BaseDir::Documents},
               {docs() + "/pic.png", engine::system::BaseDir::Documents}, {"missing.png", engine::system::BaseDir::Documents}};
    o.url = "https://u.example";

    ShareContent::share(o);
    ASSERT_EQ(native::shareRequests().size(), 1u);
    const auto& r = native::shareRequests()[0];
    EXPECT_EQ(r.service, "share");
    EXPECT_EQ(r.message, "Подскажите");
    EXPECT_EQ(r.url, "https://u.example");
    ASSERT_EQ(r.images.size(), 1u) << "unsafe, absolute and missing names are dropped";
    EXPECT_EQ(r.images[0].filename, "pic.png");

    // With the popup unavailable the call is dropped silently, so the count stays at the 1
    // recorded above.
    native::setSharePopupAvailable("share", false);
    ShareContent::share(o);
    EXPECT_EQ(native::shareRequests().size(), 1u);

    // On iOS an alert asks for the app first, and sinaWeibo is listed only while its popup is
    // available. The reboot in each round empties the request list, so the counts below start from
    // 0.
    for (bool weibo : {true, false}) {
        SCOPED_TRACE(weibo);
        boot("ios");
        touchFile("pic.png");
        native::setSharePopupAvailable("sinaWeibo", weibo);
        ShareContent::share(o);
        const auto* alert = native::topAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->title, "Поделиться картинкой");
        EXPECT_EQ(alert->message, "Выберите приложение, в котором хотите поделитья картинкой.");
        auto expected = weibo ? std::vector<std::string>{"twitter", "sinaWeibo", "отмена"}
                              : std::vector<std::string>{"twitter", "отмена"};
        EXPECT_EQ(alert->buttons, expected);
        // Buttons are counted from 1, so the list's size picks the last one: 3 with Weibo, 2
        // without. Cancelling must send nothing.
        native::answerAlert(static_cast<int>(expected.size()));  // "отмена"
        EXPECT_TRUE(native::shareRequests().empty());
        // The alert was used up by the answer, so sharing again is needed to raise a new one;
        // button 1 is then "twitter".
        ShareContent::share(o);
        native::answerAlert(1);
        ASSERT_EQ(native::shareRequests().size(), 1u);
        EXPECT_EQ(native::shareRequests()[0].service, "twitter");
        EXPECT_EQ(native::shareRequests()[0].images.size(), 1u);
    }

    // Desktop has neither the direct popup nor the chooser, so the call leaves no trace at all.
    boot("desktop");
    ShareContent::share(o);
    EXPECT_TRUE(native::shareRequests().empty());
    EXPECT_EQ(native::topAlert(), nullptr);
}

TEST_F(ShareTest, FacebookPostLogsInFirstWithoutAToken) {
    auto& fb = engine::sdk::facebook();
    Value record = Value::object({{"name", "n"}});
    PostSocial::Facebook::post(record);
    // Login and dialog finish through the event loop, so the counters are read only after time has
    // passed. The first post has to log in before its dialog; the second finds the token and goes
    // straight to the dialog.
    h->advance(500);
    ASSERT_FALSE(fb.accessToken().isNull());
    EXPECT_EQ(fb.log().count("login"), 1);
    EXPECT_EQ(fb.log().count("showDialog"), 1);
    PostSocial::Facebook::post(record);
    h->advance(500);
    EXPECT_EQ(fb.log().count("login"), 1) << "a token is there now";
    EXPECT_EQ(fb.log().count("showDialog"), 2);

    // Logging out removes the token, which forces the next post through login again; that login is
    // then refused, so the dialog count stays at 2.
    fb.logout();
    fb.script.loginAccepted = false;
    PostSocial::Facebook::post(record);
    h->advance(500);
    EXPECT_EQ(fb.log().count("showDialog"), 2) << "a failed login opens nothing";

    PostSocial::Facebook::init();
    h->advance(500);
    EXPECT_EQ(fb.log().count("publishInstall"), 1);
}

TEST_F(ShareTest, AskVkOverlay) {
    scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
    h->advance(50);
    // Both buttons close the overlay, but only "go" may open the community page. The list of
    // opened addresses is therefore compared after both rounds and must hold exactly one entry.
    for (const char* pressed : {"askVK:go", "askVK:close"}) {
        SCOPED_TRACE(pressed);
        scene::Options o;
        o.effect = "fade";
        o.time = Overlay::askVK::kFadeMs;
        o.isModal = true;
        scene::showOverlay(Overlay::askVK::kSceneName, o);
        // The question is looked up halfway through the fade-in. The further 200 ms bring the
        // total to 350, past the 300 ms fade, before a button is pressed.
        h->advance(150);
        auto question = h->findByText("Спросить подсказку в группе ВК?");
        ASSERT_NE(question, nullptr);
        h->advance(200);
        ASSERT_TRUE(h->tap(h->findById(pressed)));
        // At 299 ms the overlay must still be there, and at 349 ms it must be gone. The test
        // therefore fails if the overlay is removed at once on the press or if the fade runs much
        // longer.
        h->advance(299);
        EXPECT_EQ(h->overlay(), Overlay::askVK::kSceneName) << "the fade takes 300 ms";
        h->advance(50);
        EXPECT_EQ(h->overlay(), "");
    }
    EXPECT_EQ(native::openedURLs(), std::vector<std::string>{"https://vk.example/tarvel"});
}

// Opens the win overlay on puzzle 2 of a three-puzzle catalogue, with a score of 120 and an empty
// scene beneath it in the back stack.
class WinShareTest : public ShareTest {
protected:
    void SetUp() override {
        ShareTest::SetUp();
        std::filesystem::create_directories(docs());
        ASSERT_TRUE(catalog().open(docs() + "/catalog.db"));
        fixture::makeCatalog(catalog(), 3, 1);
        // The new name has 30 characters, long enough for the tweet to shorten it, while puzzle 1
        // keeps its short catalogue name for comparison.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET name = ? WHERE id = 2",
                                {"Очень длинное имя сканворда №2"});
        ConfigManager::addScore(120);
        // The overlay takes its puzzle from this variable, so it has to be set before the scene is
        // opened.
        scene::setVariable("scanword_id", 2);
        backEvent::load();
        scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
        h->advance(50);
        // Each scene is pushed after it has been entered, first the empty one and then the
        // overlay. This order gives the cancel button a scene to return to.
        backEvent::addToStack();
        scene::gotoScene(Overlay::share::kSceneName);
        h->advance(50);
        backEvent::addToStack();
    }
};

TEST_F(WinShareTest, TextsAndButtons) {
    namespace S = Overlay::share;
    const std::string full = "Очень длинное имя сканворда №2";
    const std::string thanks = "Я разгадал сканворд \"" + full +
                               "\"! Спасибо всем за подсказки (если таковые были :-)). Мой рейтинг 120. "
                               "Другие сканворды здесь ";
    // The tweet keeps the first 20 characters of the name, "Очень длинное имя ск", and adds an
    // ellipsis. The other networks get the name in full.
    EXPECT_EQ(S::twitterText(2),
              "Я разгадал сканворд \"Очень длинное имя ск…\"\nДобился рейтинга: 120\nПопробовать другой сканворд "
              "https://w.example/tw");
    EXPECT_EQ(S::vkText(2), "Поздравьте меня! " + thanks + "https://w.example/vk");
    EXPECT_EQ(S::whatsAppText(2), "Поздравьте меня! " + thanks + "https://w.example/wa");
    // The link field has a slash after the configured address, while the description ends in the
    // address exactly as configured.
    EXPECT_EQ(S::facebookRecord(2), Value::object({{"name", "Поздравьте меня!"},
                                                   {"link", "https://w.example/fb/"},
                                                   {"description", thanks + "https://w.example/fb"},
                                                   {"picture", "https://w.example/win.png"}}));
    // Both sides count bytes of UTF-8, so the found position equals the length of the text before
    // the opening quote. Finding the closing quote right after the name shows that no ellipsis was
    // added.
    EXPECT_EQ(S::twitterText(1).find("\"Сканворд 1\""), std::string("Я разгадал сканворд ").size())
        << "a short name is not cut";
    EXPECT_NE(S::vkText(99).find("сканворд \"\"!"), std::string::npos) << "no row: an empty name";

    // WhatsApp missing, then installed: the address carries the whole text.
    ASSERT_TRUE(h->tap(h->findById("share:buttonWhatsApp")));
    ASSERT_FALSE(native::toasts().empty());
    EXPECT_EQ(native::toasts().back().message, "Whatsapp не установлен ");
    EXPECT_EQ(native::toasts().back().options, Value::object({{"duration", "long"}, {"gravity", "TopCenter"}}));
    native::setAppInstalled("com.whatsapp", true);
    // Raises the score from 120 to 125 after the scene was built. A text prepared at opening would
    // still say 120, so the check further down proves that it is put together on the press.
    ConfigManager::addScore(5);  // the score at the moment of the press
    ASSERT_TRUE(h->tap(h->findById("share:buttonWhatsApp")));
    ASSERT_EQ(native::openedURLs().size(), 1u);
    const std::string url = native::openedURLs()[0];
    const std::string prefix = "whatsapp://send?text=";
    ASSERT_EQ(url.rfind(prefix, 0), 0u);
    // A raw space would break the address. Unescaping the part after the prefix has to give back
    // the full text, so Cyrillic letters, quotes and line breaks must survive the round trip.
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_EQ(engine::data::urlUnescape(url.substr(prefix.size())), S::whatsAppText(2));
    EXPECT_NE(S::whatsAppText(2).find("рейтинг 125."), std::string::npos);

    ASSERT_TRUE(h->tap(h->findById("share:buttonVk")));
    EXPECT_EQ(engine::sdk::vk().posts(), std::vector<std::string>{S::vkText(2)});

    // No token exists yet in this test, so the press goes through login before the dialog, which
    // is why time is advanced before counting.
    ASSERT_TRUE(h->tap(h->findById("share:buttonFb")));
    h->advance(500);
    EXPECT_EQ(engine::sdk::facebook().log().count("login"), 1);
    EXPECT_EQ(engine::sdk::facebook().log().count("showDialog"), 1);

    ASSERT_TRUE(h->tap(h->findById("share:buttonTwiter")));
    h->advance(500);
    EXPECT_EQ(engine::sdk::twitter().log().count("tweet"), 1);
    EXPECT_EQ(native::toasts().back().message, "Затвичено");

    h->screenshot((std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource))
                       .parent_path() /
                   "screenshots" / "Overlay.share-row.png")
                      .string());
    ASSERT_TRUE(h->tap(h->findById("share:cancelButton")));
    h->advance(1000);
    EXPECT_EQ(h->currentScene(), Libs::TestLib::EmptyScene::kSceneName);
}

TEST_F(ShareTest, PhrasesFromAMissingFileAreAnEmptyList) { EXPECT_TRUE(getPhrases().empty()); }

namespace {

// Stands in for the help screen and writes down each call with its arguments as one string, so
// order, number and arguments can be checked by comparing a single list.
struct RecordingView : View::Help::IView {
    std::vector<std::string> calls;
    void createUI(const Value&) override { calls.push_back("createUI"); }
    void hideOverlay() override { calls.push_back("hideOverlay"); }
    void createQuestionPlaceAsImage(const std::string& f) override { calls.push_back("image:" + f); }
    void createQuestionPlaceAsText(const std::string& q, const std::string& w) override {
        calls.push_back("text:" + q + "/" + w);
    }
};

scene::SceneEvent eventWith(const std::string& phase, const Value& params = {}) {
    scene::SceneEvent e;
    e.phase = phase;
    e.params = params;
    return e;
}

// Only the phase is filled in, since a button acts when the touch ends.
engine::display::TouchEvent released() {
    engine::display::TouchEvent t;
    t.phase = "ended";
    return t;
}

}  // namespace

TEST_F(ShareTest, HelpPresenterThroughARecordingView) {
    auto view = std::make_shared<RecordingView>();
    HelpPresenter::create(view, eventWith("", Value::object({{"question", "Столица Франции"},
                                                              {"questionWord", "П*Р*Ж"},
                                                              {"isImage", false}})));
    // Both phases put the question on screen, hence two text entries, while createUI appears once
    // for the one create call.
    HelpPresenter::show(eventWith("will"));
    HelpPresenter::show(eventWith("did"));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"createUI", "text:Столица Франции/П*Р*Ж",
                                                     "text:Столица Франции/П*Р*Ж"}));
    EXPECT_FALSE(HelpPresenter::getMessageUrl().empty());

    const auto& list = HelpPresenter::getSocialButtonList();
    const auto& ref = SocialButtonsList::BUTTONS_LIST();
    ASSERT_EQ(list.size(), 4u);
    const char* ids[] = {"btn_Whatsapp", "btn_VK", "btn_Twiter", "btn_More"};
    // The order is part of the check: the presenter's list has to match the fixed ids and the
    // shared BUTTONS_LIST position by position.
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list[i].id, ids[i]);
        EXPECT_EQ(list[i].id, ref[i].id);
        EXPECT_GT(list[i].frame, 0);
        EXPECT_TRUE(list[i].sheet);
    }

    HelpPresenter::onTapSocialButton(released(), "btn_Whatsapp");
    EXPECT_TRUE(native::openedURLs().empty()) << "WhatsApp is not installed";
    native::setAppInstalled("com.whatsapp", true);
    HelpPresenter::onTapSocialButton(released(), "btn_Whatsapp");
    ASSERT_EQ(native::openedURLs().size(), 1u);
    EXPECT_EQ(native::openedURLs()[0].rfind("whatsapp://send?text=", 0), 0u);
    HelpPresenter::onTapSocialButton(released(), "btn_More");
    ASSERT_EQ(native::shareRequests().size(), 1u);
    EXPECT_EQ(native::shareRequests()[0].message, HelpPresenter::getMessageUrl());

    // A picture clue: the picture place, and the picture shared.
    touchFile("q1.png");
    // The same view is used again, so the earlier calls are cleared to let the list be compared
    // whole.
    view->calls.clear();
    HelpPresenter::create(view, eventWith("", Value::object({{"question", "q1.png"}, {"isImage", true}})));
    HelpPresenter::show(eventWith("did"));
    EXPECT_EQ(view->calls, (std::vector<std::string>{"createUI", "image:q1.png"}));
    HelpPresenter::onTapSocialButton(released(), "btn_More");
    // The first request came from the text clue, so the picture is at index 1. Its file had to be
    // created beforehand, because missing images are dropped from a request.
    ASSERT_EQ(native::shareRequests().size(), 2u);
    EXPECT_EQ(native::shareRequests()[1].message, "Подскажите, что изображено на картинке?");
    ASSERT_EQ(native::shareRequests()[1].images.size(), 1u);
    EXPECT_EQ(native::shareRequests()[1].images[0].filename, "q1.png");
}
