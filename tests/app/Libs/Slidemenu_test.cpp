// The side menu on the harness: edge drags, the threshold, the snap, the
// shading, and the play grid where it must not move.
#include <gtest/gtest.h>

#include <filesystem>

#include "Assets/Atlas/Sidemenu.h"
#include "Libs/DpiLib.h"
#include "Libs/Slidemenu.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace {

namespace d = engine::display;
namespace sc = engine::scene;

class SlidemenuTest : public ::testing::Test {
protected:
    // Builds a closed menu with five rows on the home scene. The second scene is registered too,
    // because the play-grid tests switch to it.
    void SetUp() override {
        for (const char* n : {"Screens.home", "View.Scanword.SceneGrid"}) sc::registerScene(n, sc::Handlers{});
        sc::gotoScene("Screens.home");
        h.advance(50);
        Slidemenu::Options o;
        o.top = 0;
        o.SHEET = Assets::Atlas::Sidemenu().newImageSheet();
        o.INFO = &Assets::Atlas::Sidemenu();
        o.COLOR_BACKGROUND = {1, 1, 1, 1};
        o.COLOR_BACKGROUND_LIST = d::Color{0.51, 0.784, 0.729, 1};
        o.COLOR_TEXT_DEFAULT = {0.157, 0.157, 0.157, 1};
        o.logoFileName = "sm_header";
        // Flattens each event into one string: "container" for the menu's own movement, "row:" and
        // the phase for a row, and the bare phase for a touch on the strip. The tests compare
        // these strings.
        handle = Slidemenu::newSidebar([this](const Slidemenu::Event& e) { events.push_back(e.isContainer ? "container" : e.row ? "row:" + e.phase : e.phase); }, o);
        const char* icons[] = {"sm_rating", "sm_achievments", "sm_shop", "sm_promocode", "sm_settings"};
        const char* labels[] = {"Рейтинги", "Достижения", "Магазин", "Промокод", "Настройки"};
        for (int i = 0; i < 5; ++i) {
            Slidemenu::RowOptions ro;
            ro.rowColor = i % 2 ? d::Color{0.059, 0.541, 0.612, 1} : d::Color{0.51, 0.784, 0.729, 1};
            Slidemenu::addRow(std::string(icons[i]), labels[i], ro);
        }
        W = Slidemenu::width();
        // The closed position is one full width to the left of the screen's edge, so a drag by dx
        // puts the container at hidden + dx.
        hidden = d::screen().screenOriginX() - W;
    }
    double x() { return Slidemenu::container()->x; }
    // A drag from the edge strip by dx, released there.
    void dragBy(double dx, double y = 300) {
        // Starts 10 units inside the screen edge, within the strip. The first move of 4 stays
        // under the threshold and the second covers the whole distance, so the release comes at x0
        // + dx.
        double x0 = d::screen().screenOriginX() + 10;
        h.touch("began", x0, y);
        h.touch("moved", x0 + 4, y);
        h.touch("moved", x0 + dx, y);
        h.advance(16);
        h.touch("ended", x0 + dx, y);
    }
    // Declared before the handle, so the harness is built first and destroyed after it.
    engine::testing::Harness h;
    std::shared_ptr<Slidemenu::Handle> handle;
    std::vector<std::string> events;
    double W = 0, hidden = 0;
};

TEST_F(SlidemenuTest, BuiltHiddenWithOnlyTheStripOnScreen) {
    EXPECT_EQ(Slidemenu::getStatus(), "hide");
    EXPECT_DOUBLE_EQ(x(), hidden);
    // The menu takes two thirds of the safe width when no maxText is given.
    EXPECT_NEAR(W, d::screen().safeActualContentWidth() * 4 / 6, 1e-9);
    EXPECT_FALSE(Slidemenu::shading());
    EXPECT_EQ(Slidemenu::tableView()->getNumRows(), 5);
}

TEST_F(SlidemenuTest, HorizontalMoveMovesOnlyPastTheThreshold) {
    // The threshold is given in dpi units, so the test converts it the same way and probes half a
    // unit on either side.
    const double t = DpiLib::dpi(24);
    double x0 = d::screen().screenOriginX() + 10;
    h.touch("began", x0, 300);
    h.touch("moved", x0 + 4, 300);
    EXPECT_DOUBLE_EQ(x(), hidden);
    h.touch("moved", x0 + t - 0.5, 300);
    EXPECT_DOUBLE_EQ(x(), hidden) << "a move within dpi(24) leaves the menu";
    h.touch("moved", x0 + t + 0.5, 300);
    // Once past the threshold the menu jumps to the finger's full distance; the threshold is not
    // taken off.
    EXPECT_DOUBLE_EQ(x(), hidden + t + 0.5);
    EXPECT_EQ(Slidemenu::getStatus(), "move");
    h.touch("ended", x0 + t + 0.5, 300);
}

TEST_F(SlidemenuTest, ReleaseSnapsOpenOrClosedAroundHalfTheWidth) {
    struct Case {
        double releaseX;  // the container's x at release
        bool opens;
    };
    // The container's x at the halfway point. With a width of 240 this is -120: releases at -119
    // and -120 open the menu, and -121 closes it.
    const double half = -W / 2;
    for (Case c : {Case{half + 1, true}, Case{half, true}, Case{half - 1, false}}) {
        SCOPED_TRACE(c.releaseX);
        // Brings the menu back to its closed place between cases: onHide moves it at once, hide
        // removes the shading left by an opened case, and the wait lets the slide finish.
        Slidemenu::onHide();
        Slidemenu::hide();
        h.advance(1000);
        dragBy(c.releaseX - hidden);
        // Checked right after the release, before time moves on and the snap changes x.
        EXPECT_DOUBLE_EQ(x(), c.releaseX) << "the drag follows the finger";
        h.advance(1000);
        if (c.opens) {
            EXPECT_DOUBLE_EQ(x(), d::screen().screenOriginX());
            EXPECT_TRUE(Slidemenu::shading());
            EXPECT_EQ(Slidemenu::getStatus(), "show");
        } else {
            EXPECT_DOUBLE_EQ(x(), d::screen().screenOriginX() - W);
            EXPECT_FALSE(Slidemenu::shading());
            EXPECT_EQ(Slidemenu::getStatus(), "hide");
        }
    }
}

TEST_F(SlidemenuTest, TapOnTheStripLeavesItHiddenAndReportsTheSlideOut) {
    double x0 = d::screen().screenOriginX() + 10;
    h.touch("began", x0, 300);
    h.touch("ended", x0, 300);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(x(), hidden);
    // At least the began, the ended and the final container event, which is sent even though the
    // menu ends where it started.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front(), "began");
    EXPECT_NE(std::find(events.begin(), events.end(), "ended"), events.end());
    EXPECT_EQ(events.back(), "container");
    EXPECT_EQ(Slidemenu::getStatus(), "hide");
}

TEST_F(SlidemenuTest, NoDragOnThePlayGrid) {
    sc::gotoScene("View.Scanword.SceneGrid");
    h.advance(100);
    ASSERT_EQ(sc::getSceneName("current"), "View.Scanword.SceneGrid");
    // Released 210 units from the edge, away from the strip, so not even the ended phase is
    // reported.
    dragBy(200);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(x(), hidden);
    EXPECT_TRUE(events.empty()) << "nothing is forwarded, the ended of an unstarted drag neither";
    EXPECT_EQ(Slidemenu::getStatus(), "hide");
}

// On the grid the strip withholds the start and the moves of a touch, but the end
// of a touch released on it goes out, as on every other screen.
TEST_F(SlidemenuTest, ReleaseOnTheStripIsForwardedOnThePlayGrid) {
    sc::gotoScene("View.Scanword.SceneGrid");
    h.advance(100);
    // Starts 2 units from the edge and moves by 1, so the release is still on the strip, unlike
    // the long drag in the test above.
    double x0 = d::screen().screenOriginX() + 2;
    h.touch("began", x0, 300);
    h.touch("moved", x0 + 1, 300);
    h.touch("ended", x0 + 1, 300);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(x(), hidden);
    EXPECT_EQ(events, std::vector<std::string>{"ended"});
    EXPECT_EQ(Slidemenu::getStatus(), "hide");
}

TEST_F(SlidemenuTest, MovesAndEndsWithoutABeganAreIgnored) {
    // A touch that began on the grid and ends after the scene changed.
    sc::gotoScene("View.Scanword.SceneGrid");
    h.advance(100);
    double x0 = d::screen().screenOriginX() + 10;
    // The grid scene withholds this start, so the menu has no drag under way when the home scene
    // takes over.
    h.touch("began", x0, 300);
    sc::gotoScene("Screens.home");
    h.advance(600);
    // Far enough to open the menu if the drag had been started; without a start both the move and
    // the end must be ignored.
    h.touch("moved", x0 + 200, 300);
    h.touch("ended", x0 + 200, 300);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(x(), hidden);
    EXPECT_TRUE(events.empty());
}

TEST_F(SlidemenuTest, ShadingSwallowsTouchesAndClosesOnRelease) {
    bool under = false;
    // The rectangle spans 280 to 320 on both axes, so the touch at 300, 300 falls on its centre
    // and would set the flag if the shading let it through.
    auto behind = d::newRect(nullptr, 300, 300, 40, 40);
    behind->addTouchListener([&](const d::TouchEvent&) { return under = true; });
    // The rectangle was created after the menu and would otherwise lie above it.
    Slidemenu::container()->toFront();
    handle->show();
    h.advance(1000);
    ASSERT_TRUE(Slidemenu::shading());
    EXPECT_DOUBLE_EQ(x(), d::screen().screenOriginX());
    h.touch("began", 300, 300);
    h.touch("ended", 300, 300);
    EXPECT_FALSE(under);
    EXPECT_FALSE(Slidemenu::shading()) << "removed at once";
    // The release only starts the closing: the shading is gone already, while the status stays
    // "hiding" until the slide ends.
    EXPECT_EQ(Slidemenu::getStatus(), "hiding");
    h.advance(1000);
    EXPECT_EQ(Slidemenu::getStatus(), "hide");
    EXPECT_EQ(events.back(), "container");
}

TEST_F(SlidemenuTest, OnHideThenHideClosesAtOnce) {
    handle->show();
    h.advance(1000);
    // The two calls share the work: onHide puts the container in its closed place without a slide,
    // and hide then takes the shading away and leads to the container event.
    handle->onHide();
    EXPECT_DOUBLE_EQ(x(), hidden);
    EXPECT_TRUE(Slidemenu::shading()) << "onHide leaves the shading";
    handle->hide();
    EXPECT_FALSE(Slidemenu::shading());
    h.advance(1000);
    EXPECT_EQ(events.back(), "container");
}

TEST_F(SlidemenuTest, MaxTextWidensTheMenu) {
    Slidemenu::Options o;
    o.maxText = "Пригласи друга ВК и получи подсказку в подарок";
    // Builds a second sidebar over the one from SetUp; the width read below belongs to this newer
    // one.
    Slidemenu::newSidebar({}, o);
    d::TextOptions to;
    to.text = o.maxText;
    to.fontSize = 18;
    d::TextObject probe(to);
    // The longest label decides the width: its measured width at font size 18 plus 95 units, in
    // place of two thirds of the screen.
    EXPECT_NEAR(Slidemenu::width(), probe.textWidth() + 95, 1e-6);
}

TEST_F(SlidemenuTest, ScreenshotOfTheOpenMenu) {
    auto bg = d::newRect(nullptr, 160, 284, 320, 569);
    bg->setFillColor(0.86, 0.86, 0.86);
    // Sent to the back because it was created after the menu and would cover it.
    bg->toBack();
    handle->show();
    h.advance(1000);
    auto dir = std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() / "screenshots" / "kit";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.screenshot((dir / "sidemenu-open.png").string()));
}

}  // namespace
