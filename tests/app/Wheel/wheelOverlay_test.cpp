/*
 * Plays the wheel overlays as a user would, from the stroke or button to the closed overlay, with
 * the presenter, settings file and preferences all taking part. A spin stores the day at once, the
 * stop leaves a pending prize, and taking it adds the prize to the hint count on disk. Only then
 * does the close button appear. The tests also leave at awkward moments to show that a prize is
 * credited at most once and only when taken.
 */
#include "Overlay/wheelFortuneOverlay.h"

#include <gtest/gtest.h>

#include "Libs/TestLib/EmptyScene.h"
#include "Model/Settings/ConfigManager.h"
#include "Overlay/wheelFortuneOverlay-v2.h"
#include "Presenter/WheelOfFortunePresenter.h"
#include "WheelFixture.h"
#include "engine/display/Transition.h"
#include "engine/scene/Scene.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/system/Preferences.h"

using namespace wheel;
using engine::Value;
namespace scene = engine::scene;
namespace display = engine::display;
namespace transition = engine::display::transition;

namespace {

// Each test starts from a plain scene with 7 hints on disk and a moving object, which shows
// whether the scene keeps running under the overlay.
struct WheelOverlayTest : ::testing::Test {
    // The stored day depends on the zone: midnight in Moscow is 1798318800, while midnight UTC of
    // the same date is 10800 seconds later.
    ZoneGuard zone{"Europe/Moscow"};
    engine::testing::Harness h;
    int rateChecks = 0;
    display::Ptr underneath;  // an object of the scene under the overlay, moving

    void SetUp() override { start(kNoon); }
    void start(int64_t epoch) {
        engine::runtime().setExitOnUnhandled(false);
        engine::runtime().setEpochBase(epoch);
        app::registerScenes();
        scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
        h.advance(50);
        auto base = scene::getScene(Libs::TestLib::EmptyScene::kSceneName);
        underneath = display::newRect(base->view, 20, 20, 10, 10);
        transition::to(underneath, transition::params({{"x", 300}}, 60000));
        writeHints(7);
        // The rating prompt is replaced by a counter, so a test can tell that closing asks for it
        // exactly once.
        WheelOfFortunePresenter::getVariables().FeedbackDialog.showIfPossibly = [this] { ++rateChecks; };
    }
    // "config.json" as the settings sync would leave it, behind memory's back.
    void writeHints(int64_t n) {
        ConfigManager::load();
        Value t = ConfigManager::getSettingsTable();
        t["hints"]["count"] = n;
        ConfigManager::save(t);
    }
    // Reads the file itself rather than the settings in memory, so a credit that was never saved
    // would show. A missing file gives -1, which no expected count equals.
    int64_t hintsOnDisk() {
        auto text = engine::system::readFile(engine::system::baseDirPath(engine::system::BaseDir::Documents) +
                                             "/config.json");
        return text ? Value::parse(*text).value_or(Value()).get("hints").get("count").asInt() : -1;
    }
    void open(const char* name = Overlay::wheelFortuneOverlay::kSceneName) {
        scene::Options o;
        o.isModal = true;
        scene::showOverlay(name, o);
        // The overlay needs a moment to appear. A failed ASSERT leaves only this helper, so the
        // calling test would still run on.
        h.advance(50);
        ASSERT_EQ(h.overlay(), name);
    }
    // Both layouts are reached through this one accessor, as the second-layout test relies on it
    // too.
    std::shared_ptr<View::WheelFortune::wheelFortune> w() { return Overlay::wheelFortuneOverlay::wheel(); }
    double alphaOf(const char* id) {
        auto obj = h.findById(id, false);
        // -1 means there is no such object, so a test that expects 0 also proves that the hidden
        // button exists.
        return obj ? obj->alpha : -1;
    }
    std::string count() {
        auto t = std::dynamic_pointer_cast<display::TextObject>(h.findById("wheel:count", false));
        return t ? t->text() : "<none>";
    }
    // A downward stroke on the wheel's right-hand side.
    void strokeRight() {
        const double x = w()->x + 90, y = w()->y;
        h.drag({x, y - 80}, {x, y + 80}, 10);
    }
    std::optional<double> lastShowWheel() {
        return engine::system::preferences().getNumber(WheelOfFortunePresenter::kPrefLastShowWheel);
    }
    void touchLight() {
        ASSERT_TRUE(w()->selectedSector);
        const auto b = w()->selectedSector->contentBounds();
        h.touch("began", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
        h.touch("ended", (b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
    }
    void tapId(const char* id) {
        auto obj = h.findById(id);
        ASSERT_TRUE(obj) << id;
        h.tap(obj);
    }
};

TEST_F(WheelOverlayTest, ADailySpinFromStrokeToClose) {
    open();
    EXPECT_EQ(count(), "7");
    const double underX = underneath->x;
    // The prediction holds only if the spin starts within this same second, so the stroke must
    // follow without a pause.
    const int64_t second = engine::runtime().epochSeconds();
    strokeRight();
    ASSERT_TRUE(w()->selectedIndex) << "the stroke spins the wheel";
    EXPECT_EQ(lastShowWheel(), static_cast<double>(kMidnight)) << "the day counts from the spin on";
    EXPECT_EQ(alphaOf("wheel:spin"), 0);
    const int64_t index = predictedIndex(second);
    EXPECT_EQ(w()->selectedIndex->index, index);
    // 6100 ms is still short of the stop and 6250 ms is past it, which pins the moment the pickup
    // button appears.
    h.advance(6100);
    EXPECT_EQ(alphaOf("wheel:pickup"), 0);
    h.advance(150);
    EXPECT_NEAR(mod360(w()->wheel->rotation), mod360(22.5 - 45.0 * static_cast<double>(index)), 1e-6);
    EXPECT_EQ(alphaOf("wheel:pickup"), 1);
    EXPECT_EQ(WheelOfFortunePresenter::pendingPrize(), index);
    // The light takes no touch until it has faded in.
    h.advance(800);
    touchLight();
    // The prize is worth the sector's number: sector 3 would bring the count from 7 to 10.
    EXPECT_EQ(hintsOnDisk(), 7 + index);
    EXPECT_EQ(count(), std::to_string(7 + index));
    EXPECT_EQ(alphaOf("wheel:pickup"), 0) << "ЗАБРАТЬ! is gone";
    display::TouchEvent ended;
    ended.phase = "ended";
    // The handler is called directly because the button is already hidden; it must find no prize
    // left to credit.
    WheelOfFortunePresenter::onTapButtonPickup(ended);
    EXPECT_EQ(hintsOnDisk(), 7 + index) << "a second pickup credits nothing";
    // 1400 ms and then 200 more bracket the 1500 ms delay.
    h.advance(1400);
    EXPECT_EQ(alphaOf("wheel:close"), 0);
    h.advance(200);
    EXPECT_EQ(alphaOf("wheel:close"), 1) << "ЗАКРЫТЬ 1500 ms after the take";
    tapId("wheel:close");
    // The second tap, and the corner tap during the fade, must neither cut the fade short nor ask
    // for the rating again.
    tapId("wheel:close");
    h.advance(900);
    EXPECT_EQ(h.overlay(), Overlay::wheelFortuneOverlay::kSceneName) << "fading";
    tapId("wheel:corner");
    h.advance(300);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(rateChecks, 1);
    h.advance(100);
    EXPECT_GT(underneath->x, underX) << "the scene underneath keeps its animation";
    EXPECT_EQ(lastShowWheel(), static_cast<double>(kMidnight)) << "written once";
}

TEST_F(WheelOverlayTest, SpinButtonAndAStrokeAfterIt) {
    open();
    tapId("wheel:spin");
    ASSERT_TRUE(w()->selectedIndex);
    const int first = w()->selectedIndex->index;
    // Clearing the stored day makes a second request visible, since any new spin would write it
    // back.
    engine::system::preferences().remove(WheelOfFortunePresenter::kPrefLastShowWheel);
    strokeRight();
    EXPECT_FALSE(lastShowWheel()) << "no second spin request";
    h.advance(6300);
    EXPECT_EQ(w()->selectedIndex->index, first);
}

TEST_F(WheelOverlayTest, CornerDuringTheSpinGivesNoPrize) {
    open();
    strokeRight();
    h.advance(2000);
    tapId("wheel:corner");
    h.advance(50);
    EXPECT_EQ(h.overlay(), "") << "the corner closes at once";
    EXPECT_EQ(rateChecks, 1);
    // The day is spent although the spin was cut short, because it is stored at the start.
    EXPECT_EQ(lastShowWheel(), static_cast<double>(kMidnight));
    // Waiting past the end of the spin shows that the closed overlay leaves no late callback to
    // award a prize.
    h.advance(8000);
    EXPECT_EQ(hintsOnDisk(), 7);
    EXPECT_FALSE(WheelOfFortunePresenter::pendingPrize());
}

TEST_F(WheelOverlayTest, PickupBeforeAnyStopAndAPrizeLeftBehind) {
    open();
    display::TouchEvent ended;
    ended.phase = "ended";
    // Nothing has been won yet, so the pickup must leave the count alone.
    WheelOfFortunePresenter::onTapButtonPickup(ended);
    EXPECT_EQ(hintsOnDisk(), 7);
    strokeRight();
    h.advance(7000);
    ASSERT_TRUE(WheelOfFortunePresenter::pendingPrize());
    tapId("wheel:corner");  // won, never taken
    h.advance(100);
    open();
    // Without this reset, the pickup below would credit the prize abandoned in the previous
    // showing.
    EXPECT_FALSE(WheelOfFortunePresenter::pendingPrize()) << "a new showing starts with nothing pending";
    WheelOfFortunePresenter::onTapButtonPickup(ended);
    EXPECT_EQ(hintsOnDisk(), 7);
}

TEST_F(WheelOverlayTest, ASpinAtOneMinuteToMidnightStoresThatDay) {
    engine::runtime().setEpochBase(kBeforeNextMidnight);
    open();
    strokeRight();
    // At 23:59:00 the stored value is still the midnight that began the day, 86340 seconds
    // earlier, and not the one a minute ahead.
    EXPECT_EQ(lastShowWheel(), static_cast<double>(kMidnight));
}

TEST_F(WheelOverlayTest, SecondLayoutSpinsAndTakesTheSame) {
    open(Overlay::wheelFortuneOverlayV2::kSceneName);
    EXPECT_EQ(count(), "Ваши подсказки: 7");
    EXPECT_TRUE(h.findByText("Крутить"));
    tapId("wheel:spin");
    h.advance(7000);
    const int64_t index = w()->selectedIndex->index;
    // Here the prize is taken with the button instead of the light, and the credit must come out
    // the same.
    tapId("wheel:pickup");
    EXPECT_EQ(hintsOnDisk(), 7 + index);
    EXPECT_EQ(count(), "Ваши подсказки: " + std::to_string(7 + index));
    h.advance(1600);
    EXPECT_EQ(alphaOf("wheel:close"), 1);
    tapId("wheel:close");
    // This layout is gone within 450 ms, whereas the first one is still fading after 900.
    h.advance(450);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_EQ(rateChecks, 1);
}

}  // namespace
