/*
 * Drives the quick-buy dialog over the play scene and checks its texts, how a tap on its video row
 * is answered, and when a finished video pays out a hint. The usual path is lastVideo, open,
 * tapRow, an answer to the native alert, ad events through send, then a look at the counters in
 * memory and in storage. The order matters: the row judges the cooldown by the moment already
 * stored, and ad events count only while the dialog is shown. Loops over cases close the dialog
 * before the next case begins.
 */
#include "Overlay/quickBuy.h"

#include <gtest/gtest.h>

#include "HintsFixture.h"
#include "Presenter/QuickBuyPresenter.h"
#include "engine/core/Error.h"

using namespace hints;
namespace scene = engine::scene;

namespace {

struct QuickBuyTest : HintsFixture {
    void SetUp() override {
        HintsFixture::SetUp();
        scene::gotoScene(kPlayScene);
        h.advance(100);
    }
    // A null Value, which is also the default, stands for the full set of texts; a test that wants
    // keys left out passes its own object.
    void open(Value params = Value()) {
        if (params.isNull())
            params = Value::object({{"title", "Упс, подсказки закончились!"},
                                    {"message", "Открыть еще подсказки?"},
                                    {"scene", kPlayScene}});
        scene::Options o;
        o.effect = "fade";
        o.time = 300;
        o.isModal = true;
        o.params = params;
        scene::showOverlay(Overlay::quickBuy::kSceneName, o);
        // Outlasts the 300 ms fade, so taps and text searches meet a finished dialog.
        h.advance(400);
    }
    bool isOpen() const { return h.overlay() == Overlay::quickBuy::kSceneName; }
    // "<offer>" means that no timer text was found, either because the row is in its offer state
    // or because there is no row. tapRow needs the row to exist.
    std::string countdown() {
        auto row = Overlay::quickBuy::videoRow();
        return row && row->timerDesc ? row->timerDesc->text() : "<offer>";
    }
    void tapRow() { ASSERT_TRUE(h.tap(Overlay::quickBuy::videoRow()->background)); }
};

TEST_F(QuickBuyTest, ShowsItsTextsAndDefaults) {
    open();
    EXPECT_TRUE(h.findByText("Упс, подсказки закончились!"));
    EXPECT_TRUE(h.findByText("Открыть еще подсказки?"));
    EXPECT_TRUE(h.findByText("НЕТ"));
    scene::gotoScene(kPlayScene);
    h.advance(400);
    open(Value::object({{"scene", kPlayScene}}));
    // Without texts in params the dialog shows the words "title" and "message" themselves.
    EXPECT_TRUE(h.findByText("title"));
    EXPECT_TRUE(h.findByText("message"));
}

TEST_F(QuickBuyTest, MissingSceneStopsTheCreation) {
    engine::runtime().clearUnprocessedErrors();
    open(Value::object({{"title", "t"}}));
    std::string all;
    for (const auto& e : engine::runtime().unprocessedErrors()) all += e.message;
    EXPECT_NE(all.find("event.params.scene must be exists"), std::string::npos) << all;
    engine::runtime().clearUnprocessedErrors();
}

TEST_F(QuickBuyTest, NoClosesWithoutTouchingTheCounters) {
    lastVideo(1000);
    const Value before = stored();
    const int creates = playSceneCreates, shown = playSceneShows;
    open();
    const int sounds = buttonSounds();
    ASSERT_TRUE(h.tapText("НЕТ"));
    h.advance(600);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(h.currentScene(), kPlayScene);
    EXPECT_EQ(playSceneCreates, creates) << "the scene under the dialog is shown again, not made again";
    EXPECT_EQ(playSceneShows, shown + 1);
    EXPECT_EQ(buttonSounds(), sounds + 1);
    EXPECT_EQ(stored(), before);
}

TEST_F(QuickBuyTest, TapFollowsTheRule) {
    // The wait is 300 s minus the age: 10 s ago leaves 290 s, shown as 04:50, and a moment an hour
    // ahead is held at 05:00. At exactly 300 s the row already offers but a tap raises no alert,
    // since asking needs more than 300 s. A reward of 14 still asks, 15 is refused.
    struct Case {
        const char* what;
        int64_t ago;
        int64_t reward;
        const char* countdown;
        const char* alert;
    } cases[] = {
        {"10 s after a video", 10, 0, "04:50", "<none>"},
        {"exactly 300 s", 300, 0, "<offer>", "<none>"},
        {"301 s, reward 14", 301, 14, "<offer>", "Рекламная пауза"},
        {"301 s, reward 15", 301, 15, "<offer>", "Просмотр временно не доступен"},
        {"an hour ahead", -3600, 0, "05:00", "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lastVideo(c.ago, c.reward);
        open();
        EXPECT_EQ(countdown(), c.countdown);
        const int sounds = buttonSounds();
        tapRow();
        EXPECT_EQ(topAlertTitle(), c.alert);
        EXPECT_EQ(buttonSounds(), sounds + 1);
        while (engine::native::topAlert()) engine::native::dismissAlert();
        ASSERT_TRUE(h.tapText("НЕТ"));
        h.advance(600);
    }
}

TEST_F(QuickBuyTest, AnswersToTheQuestion) {
    lastVideo(1000);
    int asked = 0;
    auto real = QuickBuyPresenter::getVariables().adManager.isLoaded;
    // The wrapper counts the questions put to the ad manager but passes them on, so the answers
    // stay the real ones.
    QuickBuyPresenter::getVariables().adManager.isLoaded = [&](const std::string& t) {
        ++asked;
        return real(t);
    };
    open();
    tapRow();
    engine::native::answerAlert(2);  // "Нет"
    // Declining must end the matter before the ad manager is even consulted.
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(shows, 0);
    videoReady = false;
    tapRow();
    engine::native::answerAlert(1);
    EXPECT_EQ(topAlertTitle(), "Ошибка");
    EXPECT_TRUE(isOpen()) << "the dialog stays";
    engine::native::answerAlert(1);
    videoReady = true;
    tapRow();
    engine::native::answerAlert(1);
    EXPECT_EQ(shows, 1);
}

// Every write a grant makes holds the new balance with the new moment, so a
// kill between two writes loses nothing; the grant happens once.
TEST_F(QuickBuyTest, GrantIsWrittenWholeOnceAndClosesTheDialog) {
    struct Case {
        const char* what;
        // A trailing '!' marks the event as failed and '?' makes it an interstitial's; the sending
        // loop strips the mark.
        std::vector<std::string> events;
        int granted;
    } cases[] = {
        {"watched", {"displayed", "playbackEnded", "closed"}, 1},
        {"end twice", {"playbackEnded", "playbackEnded"}, 1},
        {"closed early", {"displayed", "closed"}, 0},
        {"error", {"playbackEnded!"}, 0},
        {"another type", {"playbackEnded?"}, 0},
        {"an interstitial closes meanwhile", {"displayed", "closed?", "playbackEnded", "closed"}, 1},
    };
    auto& cfg = QuickBuyPresenter::getVariables().configManager;
    const auto realRefresh = cfg.refreshReward;
    const auto realSave = cfg.save;
    std::vector<Value> writes;
    // Both hooks run the real function first and then copy what storage holds, adding the clock's
    // moment as "at" for the comparison with "unixtime" below.
    cfg.refreshReward = [&](int64_t t) {
        realRefresh(t);
        writes.push_back(stored().get("hints"));
        writes.back()["at"] = engine::runtime().epochSeconds();
    };
    cfg.save = [&] {
        const bool ok = realSave();
        writes.push_back(stored().get("hints"));
        writes.back()["at"] = engine::runtime().epochSeconds();
        return ok;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        lastVideo(1000);
        // Read again per case, because earlier grants stay in the balance.
        const int64_t before = ConfigManager::getHints();
        writes.clear();
        open();
        tapRow();
        engine::native::answerAlert(1);
        h.advance(3000);
        for (const auto& e : c.events) {
            if (e.back() == '!') send(e.substr(0, e.size() - 1), "rewardedVideo", true);
            else if (e.back() == '?') send(e.substr(0, e.size() - 1), "interstitial");
            else send(e);
        }
        h.advance(600);
        EXPECT_EQ(ConfigManager::getHints(), before + c.granted);
        EXPECT_EQ(storedHints(), before + c.granted);
        // The two hooks together must record a single write per grant, and none when nothing was
        // granted.
        EXPECT_EQ(writes.size(), static_cast<size_t>(c.granted));
        for (const auto& w : writes) {
            EXPECT_EQ(w.get("count").asInt(), before + 1);
            EXPECT_EQ(w.get("unixtime").asInt(), w.get("at").asInt());
            // This grant leaves reward at 0, where the shop screen's grant after the same
            // lastVideo(1000) stores 1.
            EXPECT_EQ(w.get("reward").asInt(), 0);
        }
        // A grant closes the dialog by itself; otherwise it is still up and has to be closed by
        // hand for the next case.
        EXPECT_EQ(isOpen(), c.granted == 0);
        if (isOpen()) {
            ASSERT_TRUE(h.tapText("НЕТ"));
            h.advance(600);
        }
        EXPECT_EQ(h.currentScene(), kPlayScene);
    }
}

TEST_F(QuickBuyTest, ListensOnlyWhileShownAndOnce) {
    lastVideo(1000);
    const size_t base = AdManager::listenerCount();
    open();
    EXPECT_EQ(AdManager::listenerCount(), base + 1);
    // A second show without a hide must not add a listener, as two would hear the same end of a
    // video.
    QuickBuyPresenter::onShow();
    EXPECT_EQ(AdManager::listenerCount(), base + 1);
    tapRow();
    engine::native::answerAlert(1);
    ASSERT_TRUE(h.tapText("НЕТ"));
    h.advance(600);
    EXPECT_EQ(AdManager::listenerCount(), base);
    const int64_t before = ConfigManager::getHints();
    send("playbackEnded");
    EXPECT_EQ(ConfigManager::getHints(), before) << "a video ending after the dialog closed grants nothing here";
}

}  // namespace
