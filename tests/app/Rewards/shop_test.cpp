/*
 * Opens the shop screen with a chosen last-video moment and checks the row that trades a rewarded
 * video for one hint: countdown, cooldown, alerts, ad events and what reaches storage. SetUp
 * points the network check at a local server, which puts being online under the test's control.
 * The usual path is lastVideo, open, a tap, an answer to the alert, then events through send; the
 * moment comes first because the row's state is worked out from it. Loops over cases go back to
 * the play scene in between, which hides the shop and drops its listener.
 */
#include "Screens/shop.h"

#include <gtest/gtest.h>

#include "HintsFixture.h"
#include "app/ReadableText.h"
#include "Presenter/ShopPresenter.h"
#include "backEvent.h"
#include "engine/net/Network.h"
#include "tools/devserver/DevServer.h"

using namespace hints;
namespace scene = engine::scene;

namespace {

struct ShopTest : HintsFixture {
    devserver::DevServer probe;  // the reachability probe's target

    void SetUp() override {
        HintsFixture::SetUp();
        ASSERT_TRUE(probe.start());
        // Host and port are set after the probe has started, since its port is asked from the
        // running server; the address keeps the check on this machine.
        Const::NETWORK_CHECK_HOST = "127.0.0.1";
        Const::NETWORK_CHECK_PORT = probe.port();
    }
    void open(const std::string& source = "sidebar") {
        scene::Options o;
        // An empty source leaves params unset, which the screen reports as "unknown".
        if (!source.empty()) o.params = Value::object({{"source", source}});
        scene::gotoScene(Screens::shop::kSceneName, o);
        h.advance(100);
        ASSERT_EQ(h.currentScene(), Screens::shop::kSceneName);
    }
    std::string countdown() {
        auto row = Screens::shop::videoRow();
        return row && row->timerDesc ? row->timerDesc->text() : "<offer>";
    }
    void tapRow() { ASSERT_TRUE(h.tap(Screens::shop::videoRow()->background)); }
    // Taps the row past the cooldown, says "Да", and answers whether a video was asked for.
    bool askForVideo() {
        // A tap refused by the cooldown, the reward limit or the network check leaves another
        // title or none, so the answer is false and no alert button is pressed.
        tapRow();
        if (topAlertTitle() != "Рекламная пауза") return false;
        engine::native::answerAlert(1);
        return shows > 0;
    }
};

TEST_F(ShopTest, OpeningCountsDownByTheStoredMoment) {
    // The row shows 300 s minus the age: 180 s ago gives 120 s, or 02:00. An age of -3600 s would
    // give 3900 s, so it is held at 05:00.
    struct Case {
        const char* what;
        int64_t ago;
        const char* shown;
    } cases[] = {
        {"120 s left", 180, "02:00"},
        {"exactly 300 s", 300, "<offer>"},
        {"long ago", 100000, "<offer>"},
        {"an hour ahead", -3600, "05:00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lastVideo(c.ago);
        open();
        EXPECT_EQ(countdown(), c.shown);
        // For the case an hour ahead this shows that opening corrected the remembered moment
        // itself and not just the text.
        EXPECT_LE(ConfigManager::getLastRewardTime(), engine::runtime().epochSeconds()) << "the wait is never above 300 s";
        scene::gotoScene(kPlayScene);
        h.advance(600);
    }
}

TEST_F(ShopTest, TapFollowsTheRule) {
    // Asking starts strictly after 300 s: at 300 the tap is silent, at 301 it asks. The reward
    // limit lies between 14, which still asks, and 15, which gives an error.
    struct Case {
        const char* what;
        int64_t ago;
        int64_t reward;
        bool network;
        const char* alert;
    } cases[] = {
        {"cooling down", 180, 0, true, "<none>"},
        {"exactly 300 s", 300, 0, true, "<none>"},
        {"301 s", 301, 0, true, "Рекламная пауза"},
        {"reward 14", 301, 14, true, "Рекламная пауза"},
        {"reward 15", 301, 15, true, "Ошибка"},
        {"no network", 301, 0, false, "Внимание"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lastVideo(c.ago, c.reward);
        // Port 1 takes the check away from the probe, and the screen then finds itself offline.
        Const::NETWORK_CHECK_PORT = c.network ? probe.port() : 1;
        open();
        const int sounds = buttonSounds();
        tapRow();
        EXPECT_EQ(topAlertTitle(), c.alert);
        if (!c.network) {
            ASSERT_TRUE(engine::native::topAlert());
            EXPECT_EQ(engine::native::topAlert()->message, "Отсутствует соединение с интернетом");
        }
        EXPECT_EQ(buttonSounds(), sounds + 1);
        while (engine::native::topAlert()) engine::native::dismissAlert();
        scene::gotoScene(kPlayScene);
        h.advance(600);
    }
}

TEST_F(ShopTest, AnswersToTheQuestion) {
    lastVideo(1000);
    open();
    tapRow();
    engine::native::answerAlert(2);  // "Нет"
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(alertCount(), 0u);
    // With no video ready the failure comes after the "yes", so the question itself is no promise
    // that a video is loaded.
    videoReady = false;
    tapRow();
    engine::native::answerAlert(1);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(topAlertTitle(), "Ошибка");
    engine::native::answerAlert(1);
    videoReady = true;
    EXPECT_TRUE(askForVideo());
    EXPECT_EQ(shows, 1);
}

// Which ad events grant the one hint of a showing this screen asked for.
TEST_F(ShopTest, OneGrantPerShowing) {
    // The end of a rewarded video grants only while a showing asked for here is pending. A grant
    // or the rewarded video's own close uses it up, while the close of another ad type leaves it
    // alone, so displayed, interstitial closed, playbackEnded still gives 1.
    struct Case {
        const char* what;
        bool asked;  // the screen itself showed a video
        std::vector<std::pair<std::string, std::string>> events;  // phase, type
        int granted;
    } cases[] = {
        {"watched to the end", true, {{"displayed", "rewardedVideo"}, {"playbackEnded", "rewardedVideo"}}, 1},
        {"end reported twice", true, {{"playbackEnded", "rewardedVideo"}, {"playbackEnded", "rewardedVideo"}}, 1},
        {"closed only", true, {{"displayed", "rewardedVideo"}, {"closed", "rewardedVideo"}}, 0},
        {"closed, then an end", true, {{"closed", "rewardedVideo"}, {"playbackEnded", "rewardedVideo"}}, 0},
        {"another type", true, {{"playbackEnded", "interstitial"}}, 0},
        {"an interstitial closes meanwhile", true,
         {{"displayed", "rewardedVideo"}, {"closed", "interstitial"}, {"playbackEnded", "rewardedVideo"}}, 1},
        {"a banner closes meanwhile", true, {{"closed", "banner"}, {"playbackEnded", "rewardedVideo"}}, 1},
        {"error", true, {{"playbackEnded!", "rewardedVideo"}}, 0},
        {"no video asked for", false, {{"playbackEnded", "rewardedVideo"}}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lastVideo(1000);
        const int64_t before = ConfigManager::getHints();
        open();
        if (c.asked) {
            ASSERT_TRUE(askForVideo());
        }
        for (const auto& [phase, type] : c.events) {
            if (phase.back() == '!') send(phase.substr(0, phase.size() - 1), type, true);
            else send(phase, type);
        }
        EXPECT_EQ(ConfigManager::getHints(), before + c.granted);
        EXPECT_EQ(storedHints(), before + c.granted);
        scene::gotoScene(kPlayScene);
        h.advance(600);
    }
}

TEST_F(ShopTest, CreditedVideoIsSavedWholeAndShown) {
    lastVideo(1000);
    const int64_t before = ConfigManager::getHints();
    open();
    EXPECT_EQ(Screens::shop::countText()->text(), std::to_string(before));
    ASSERT_TRUE(askForVideo());
    // Time passes between the ask and the end, so a moment noted at the ask would fail the
    // unixtime check below.
    h.advance(2500);
    send("playbackEnded");
    // Read before "closed" is sent: the hint is stored at the end of the playback and does not
    // wait for the close.
    const Value file = stored().get("hints");
    EXPECT_EQ(file.get("count").asInt(), before + 1);
    EXPECT_EQ(file.get("reward").asInt(), 1);
    EXPECT_EQ(file.get("unixtime").asInt(), engine::runtime().epochSeconds());
    EXPECT_EQ(Screens::shop::countText()->text(), std::to_string(before + 1));
    EXPECT_EQ(countdown(), "05:00");
    send("closed");
    // After the cooldown the row offers again and the next video grants again.
    h.advance(301000);
    EXPECT_EQ(countdown(), "<offer>");
    h.advance(1000);
    // askForVideo answers by shows > 0, so the first showing has to be cleared for the answer to
    // speak of this one.
    shows = 0;
    ASSERT_TRUE(askForVideo());
    send("playbackEnded");
    EXPECT_EQ(storedHints(), before + 2);
}

TEST_F(ShopTest, HiddenScreenHearsNothingAndListensOnce) {
    lastVideo(1000);
    const size_t base = AdManager::listenerCount();
    open();
    EXPECT_EQ(AdManager::listenerCount(), base + 1);
    engine::scene::SceneEvent again;  // a show without a hide in between
    again.name = "show";
    again.phase = "will";
    ShopPresenter::onShow(again);
    EXPECT_EQ(AdManager::listenerCount(), base + 1);
    ASSERT_TRUE(askForVideo());
    const int64_t before = ConfigManager::getHints();
    scene::gotoScene(kPlayScene);
    h.advance(600);
    EXPECT_EQ(AdManager::listenerCount(), base);
    send("playbackEnded");
    EXPECT_EQ(ConfigManager::getHints(), before);
    EXPECT_FALSE(scene::getScene(Screens::shop::kSceneName)) << "the screen removes itself once hidden";
}

TEST_F(ShopTest, ShowRemovesPlayScenesAndBlinksOnlyForTheVideoButton) {
    // Blinking takes both the video button as source and a row on offer: 300 s ago is on offer,
    // 100 s ago still counts down.
    struct Case {
        const char* source;
        int64_t ago;
        bool blinks;
    } cases[] = {
        {"scanword_actionbar_video", 300, true}, {"scanword_actionbar_video", 100, false},
        {"sidebar", 1000, false},                {"scanword_actionbar_cart", 1000, false},
        {"", 1000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " " + std::to_string(c.ago));
        scene::gotoScene(kPlayScene);
        h.advance(100);
        lastVideo(c.ago);
        scene::Options o;
        if (*c.source) o.params = Value::object({{"source", c.source}});
        scene::gotoScene(Screens::shop::kSceneName, o);
        h.advance(450);  // show "did" has run, the blink is under way
        EXPECT_FALSE(scene::getScene(kPlayScene));
        auto row = Screens::shop::videoRow();
        ASSERT_TRUE(row);
        EXPECT_EQ(row->buttonVideo->alpha < 1, c.blinks);
        EXPECT_EQ(ShopPresenter::source(), *c.source ? c.source : "unknown");
        // Lets the blink finish; alpha must come back to exactly 1, or the button would stay
        // faded.
        h.advance(1200);
        EXPECT_DOUBLE_EQ(row->buttonVideo->alpha, 1);
    }
}

TEST_F(ShopTest, BackReturnsThroughTheStack) {
    scene::gotoScene(kPlayScene);
    h.advance(600);
    // Called while the play scene is current, so that this is the scene the back button returns
    // to.
    backEvent::addToStack();
    open();
    const int sounds = buttonSounds();
    ASSERT_TRUE(h.tap(h.findById("shop:back")));
    EXPECT_EQ(buttonSounds(), sounds + 1);
    ASSERT_TRUE(h.runUntil([&] { return h.currentScene() == kPlayScene; }, 5000));
}

}  // namespace

namespace {

struct ShopWithoutAdsTest : ShopTest {
    // Set in the constructor because gtest runs it before SetUp, so the flag is in place by the
    // time the fixture sets itself up.
    ShopWithoutAdsTest() { initAds = false; }
};

TEST_F(ShopWithoutAdsTest, NoInitialisedAdManagerMeansNoVideo) {
    lastVideo(1000);
    open();
    tapRow();
    // The question appears even without ads; the lack comes out after the "yes".
    ASSERT_EQ(topAlertTitle(), "Рекламная пауза");
    engine::native::answerAlert(1);
    EXPECT_EQ(topAlertTitle(), "Ошибка");
    EXPECT_EQ(shows, 0);
}

}  // namespace

// The count on the hints screen's bulb reads at both densities.
TEST_F(ShopTest, TheCountReadsOnItsBulb) {
    open();
    for (auto [w, hgt] : {std::pair{320, 569}, std::pair{720, 1280}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(hgt));
        EXPECT_GE(readable::shareReadable(*Screens::shop::countText(), w, hgt), 0.97);
    }
    // The picture goes under the parent path of the resource directory. The folders are made
    // first, and ones that already exist are no error.
    const auto dir = std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource))
                         .parent_path() / "screenshots" / "shop";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.screenshot((dir / "hints-count.png").string()));
}
