// Pinch zoom and pan of a group, and the borders that fit the grid and set
// the pan margins from the header and the keyboard.
#include <gtest/gtest.h>

#include "GridFixture.h"
#include "Libs/DpiLib.h"

namespace {

using namespace gridtest;

// A plain group of one big rectangle, zoomable, with a recording listener.
struct Plain {
    d::GroupPtr g;
    std::shared_ptr<d::RectObject> r;
    std::vector<Zoom::ZoomTouchEvent> heard;
    explicit Plain(const Zoom::Options& o = {}, double w = 300, double h = 400) {
        // Multitouch has to be on before a second finger can take part in a pinch.
        d::touch::setMultitouch(true);
        g = d::newGroup();
        r = d::newRect(g, 0, 0, w, h);
        g->x = d::screen().contentCenterX();
        g->y = d::screen().contentCenterY();
        // The comma expression records the event and then returns true. The listener captures
        // this, so a Plain must stay where it was built; copying it would leave the events going
        // to the old one.
        Zoom::activateZoom(g, [this](const Zoom::ZoomTouchEvent& e) { return heard.push_back(e), true; }, o);
    }
    Zoom::ZoomGroup& z() { return *Zoom::state(g.get()); }
};

// Two fingers on a line through (cx, cy) from d0 to d1 apart; each finger
// moves half a frame after the other, so every move counts.
void pinch(engine::testing::Harness& h, double cx, double cy, double d0, double d1, int steps = 10) {
    h.touch("began", cx - d0 / 2, cy, 1);
    h.touch("began", cx + d0 / 2, cy, 2);
    double dd = d0;
    // The distance changes evenly: from 50 to 150 in ten steps it goes 60, 70 and so on. Between
    // the two moves of a step one finger is ahead, so the real distance is halfway between two
    // values.
    for (int i = 1; i <= steps; ++i) {
        dd = d0 + (d1 - d0) * i / steps;
        h.advance(8);
        h.touch("moved", cx - dd / 2, cy, 1);
        h.advance(8);
        h.touch("moved", cx + dd / 2, cy, 2);
    }
    // The fingers lift where they last were, so the release adds no change of distance.
    h.advance(8);
    h.touch("ended", cx - dd / 2, cy, 1);
    h.touch("ended", cx + dd / 2, cy, 2);
}

Zoom::Options with(const std::function<void(Zoom::Options&)>& set) {
    // Starts from the defaults, so that a test names just the options it is about.
    Zoom::Options o;
    set(o);
    return o;
}

std::vector<std::string> phases(const std::vector<Zoom::ZoomTouchEvent>& v) {
    std::vector<std::string> out;
    for (const auto& e : v) out.push_back(e.touch.phase);
    return out;
}

TEST(Zoom, TapAtTheSmallestScaleReachesTheListenerAndLeavesZoomMode) {
    engine::testing::Harness h;
    // Zoom mode is switched on beforehand to show that a tap at the smallest scale turns it off,
    // and that the listener still hears both ends of the touch.
    Plain p(with([&](Zoom::Options& o) { o.isZoomMode = true; }));
    h.tap(160, 280);
    EXPECT_EQ(phases(p.heard), (std::vector<std::string>{"began", "ended"}));
    EXPECT_FALSE(p.z()._isZoomMode);
}

TEST(Zoom, MovesWithinTheThresholdAreNotPassedOn) {
    engine::testing::Harness h;
    Plain p;
    const double t = Zoom::threshold();
    EXPECT_NEAR(t, DpiLib::dpi(11), 1e-9);
    h.touch("began", 160, 280);
    h.advance(16);
    // The finger is half a unit inside the threshold on both axes at once. The move has to be held
    // back, so each axis is compared by itself and not the straight distance.
    h.touch("moved", 160 + t - 0.5, 280 + t - 0.5);
    h.advance(16);
    h.touch("moved", 160 + t + 1, 280);
    h.touch("ended", 160 + t + 1, 280);
    EXPECT_EQ(phases(p.heard), (std::vector<std::string>{"began", "moved", "ended"}));
    // The one move that is heard is the second, one unit beyond the threshold; the earlier one is
    // dropped and not delivered late.
    EXPECT_DOUBLE_EQ(p.heard[1].touch.x, 160 + t + 1);
    EXPECT_DOUBLE_EQ(p.g->anchorX, 0.5) << "out of zoom mode one finger never pans";
}

TEST(Zoom, PinchRuleTable) {
    struct Case {
        const char* name;
        double startScale, minScale, minZoom, d0, d1, want;
    };
    // The candidate scale is the start scale times d1 / d0: 1 * 150 / 50 = 3, and 2 * 55 / 100 =
    // 1.1. With minZoom 1.5 a candidate of 1.1 drops to minScale while 1.4 stays, so the snap
    // point lies between those two, below minZoom itself.
    const Case cases[] = {
        {"three times apart gives 3", 1, 1, 1.5, 50, 150, 3},
        {"a little apart", 1, 1, 1, 100, 120, 1.2},
        {"in from 2 to a candidate of 1.1 snaps to 1", 2, 1, 1.5, 100, 55, 1},
        {"in from 2 to 1.4, above the snap point", 2, 1, 1.5, 100, 70, 1.4},
        {"minZoom equal to minScale: below it gives minScale", 1, 1, 1, 100, 80, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::testing::Harness h;
        Plain p(with([&](Zoom::Options& o) { o.minScale = c.minScale; o.minZoom = c.minZoom; }));
        p.g->xScale = p.g->yScale = c.startScale;
        // An anchor off the centre makes it visible whether a pinch that ends at the smallest
        // scale puts the group back in the middle.
        p.g->anchorX = 0.3;
        p.g->anchorY = 0.6;
        pinch(h, 160, 284.5, c.d0, c.d1);
        EXPECT_NEAR(p.g->xScale, c.want, 1e-9);
        EXPECT_DOUBLE_EQ(p.g->yScale, p.g->xScale);
        // The cases that end at minScale are the third and the fifth; the others say nothing about
        // the anchor.
        if (c.want == c.minScale) {
            EXPECT_DOUBLE_EQ(p.g->anchorX, 0.5);
            EXPECT_DOUBLE_EQ(p.g->anchorY, 0.5);
        }
    }
}

TEST(Zoom, SpreadingPastTheLargestScaleKeepsTheLastScale) {
    engine::testing::Harness h;
    Plain p;
    // A distance of 160 would give exactly 4, and the spread goes on to 200. Scales from there on
    // are dropped and not cut down to 4, so the last one applied remains, such as 152 / 40 = 3.8
    // or, with one finger ahead, 156 / 40 = 3.9.
    pinch(h, 160, 284.5, 40, 200, 20);
    EXPECT_LT(p.g->xScale, 4);
    EXPECT_GT(p.g->xScale, 3.7);
    EXPECT_TRUE(p.z()._isZoomMode);
}

TEST(Zoom, PanStopsAtTheMargin) {
    engine::testing::Harness h;
    // marginRight limits how far right the group's left edge may go. Zoom mode has to be on, or a
    // single finger would not pan.
    Plain p(with([&](Zoom::Options& o) { o.marginRight = 30; o.isZoomMode = true; }));
    p.g->xScale = p.g->yScale = 2;
    // At scale 2 the group is 600 wide and its left edge starts at 160 - 300 = -140. A drag of 200
    // would bring it to 60, so the stop at 30 is really reached.
    h.drag({100, 300}, {300, 300}, 10);
    const auto b = p.g->contentBounds();
    EXPECT_NEAR(b.xMin, d::screen().screenOriginX() + 30, 1e-6);
    EXPECT_EQ(d::touch::focus(1), nullptr) << "the focus ends with the touch";
    // And the grid follows the finger on the way back.
    h.drag({300, 300}, {250, 300}, 10);
    // The 30 units dragged beyond the stop are forgotten: going back 50 moves the edge by the full
    // 50 at once.
    EXPECT_NEAR(p.g->contentBounds().xMin, d::screen().screenOriginX() + 30 - 50, 1e-6);
}

TEST(Zoom, APauseOverThreeHundredMillisecondsEndsThePinch) {
    engine::testing::Harness h;
    Plain p;
    h.touch("began", 110, 284, 1);
    h.touch("began", 210, 284, 2);
    // The pinch distance exists as soon as the second finger is down, before any move.
    ASSERT_TRUE(p.z().distancePichZoom);
    // Longer than the 300 ms pause, so the next move counts as the beginning of a new touch and
    // not as part of the pinch.
    h.advance(350);
    h.touch("moved", 60, 284, 1);
    EXPECT_FALSE(p.z().distancePichZoom);
    // If the old distance of 100 were still in use, this move to 150 would have scaled the group
    // by 1.5.
    EXPECT_DOUBLE_EQ(p.g->xScale, 1) << "the move began a touch afresh";
    EXPECT_EQ(p.z().numPreviousTouches, 1) << "only the finger that moved";
    EXPECT_EQ(d::touch::focus(2), nullptr) << "the pinch's focus is given up";
    h.touch("ended", 60, 284, 1);
    h.touch("ended", 210, 284, 2);
}

TEST(Zoom, OneFingerNeverPansWhenSingleTouchIsDisabled) {
    engine::testing::Harness h;
    // Zoom mode is on and the scale is 2, which would otherwise let one finger pan; the option
    // alone has to prevent it.
    Plain p(with([&](Zoom::Options& o) { o.disableSingleTouchZoomMode = true; o.isZoomMode = true; }));
    p.g->xScale = p.g->yScale = 2;
    h.drag({100, 300}, {250, 400}, 10);
    EXPECT_DOUBLE_EQ(p.g->anchorX, 0.5);
    EXPECT_DOUBLE_EQ(p.g->anchorY, 0.5);
}

TEST(Zoom, NoGhostFingerAfterAHeldTapOnACell) {
    engine::testing::Harness h;
    Puzzle pz = build(R"([[1, "Слово", 0, 0, 1, 1, "АААА", 1, 0, "h", 1],
        [null, "", 1, 0], [null, "", 2, 0], [null, "", 3, 0], [null, "", 4, 0]])");
    Stage st;
    st.show(*pz.grid);
    st.group()->xScale = st.group()->yScale = 2;
    st.borders();
    auto* z = Zoom::state(st.group().get());
    auto [x, y] = st.onScreen(3, 1);
    // Held past the pause reset: the end reaches the zoom through the cell and the group.
    h.touch("began", x, y);
    // Beyond the pause of 300 ms, so the touch record is reset while the finger is still down. Its
    // end must not be entered as a new finger.
    h.advance(400);
    h.touch("ended", x, y);
    ASSERT_EQ(st.taps.size(), 1u);
    EXPECT_EQ(z->numPreviousTouches, 0);
    // Either no record of earlier touches or an empty one will do. An entry left behind would pair
    // with the next finger as a pinch.
    EXPECT_FALSE(z->previousTouches && !z->previousTouches->empty());
    // The tap also sets the grid centring on the cell. The wait lets that finish, so the anchor
    // read next is at rest.
    h.advance(400);
    // The next finger pans; it does not begin a pinch with a lifted one.
    const double before = st.group()->anchorX;
    h.drag({x, y}, {x + 60, y}, 10);
    EXPECT_FALSE(z->distancePichZoom);
    // Panning shifts the anchor while the group's position stays, so a drag to the right makes
    // anchorX smaller.
    EXPECT_LT(st.group()->anchorX, before);
    EXPECT_DOUBLE_EQ(st.group()->xScale, 2);
}

TEST(Zoom, PinchKeepsTheCellUnderItsCentre) {
    engine::testing::Harness h;
    // Twelve rows of a clue and nine letters, built in place. The grid is wider than the screen at
    // scale 1, so its fit scale leaves room to zoom.
    Puzzle pz = build([] {
        std::string j = "[";
        for (int y = 0; y < 12; ++y) {
            j += (y ? "," : "") + std::string("[") + std::to_string(y + 1) + ",\"С\",0," + std::to_string(y) +
                 ",1,1,\"ААААААААА\",1," + std::to_string(y) + ",\"h\",1]";
            for (int x = 1; x < 10; ++x) j += ",[null,\"\"," + std::to_string(x) + "," + std::to_string(y) + "]";
        }
        return j + "]";
    }());
    Stage st;
    st.show(*pz.grid);
    const double fit = st.group()->xScale;
    ASSERT_LT(fit, 0.6);
    // Mid-grid, zooming in and then out again, with the engine's own two fingers.
    auto [x0, y0] = st.onScreen(4, 5);
    // From 60 to 160 apart is a factor of about 2.7, comfortably over twice the fit.
    h.pinch(x0, y0, 60, 160, 20);
    EXPECT_GT(st.group()->xScale, 2 * fit);
    auto [x1, y1] = st.onScreen(4, 5);
    EXPECT_NEAR(x1, x0, 2);
    EXPECT_NEAR(y1, y0, 2);
    // A wait longer than the 300 ms pause separates one pinch from the next.
    h.advance(400);
    // 110 / 160 brings about 2.7 times the fit down to about 1.8, so this zoom out ends before the
    // smallest scale and the cell must still be held.
    h.pinch(x0, y0, 160, 110, 20);
    auto [x2, y2] = st.onScreen(4, 5);
    EXPECT_GT(st.group()->xScale, fit);
    EXPECT_NEAR(x2, x0, 2);
    EXPECT_NEAR(y2, y0, 2);
    h.advance(400);
    // 20 / 160 asks for an eighth of the current scale, far below the smallest, so the scale lands
    // on the fit and the anchor returns to the centre.
    h.pinch(x0, y0, 160, 20, 20);
    EXPECT_DOUBLE_EQ(st.group()->xScale, fit);
    EXPECT_DOUBLE_EQ(st.group()->anchorX, 0.5);
    EXPECT_DOUBLE_EQ(st.group()->anchorY, 0.5);

    // At the top-left corner, zooming out, the clamp wins: the grid's edges
    // stay at the screen's left edge and under the header.
    h.advance(400);
    h.pinch(x0, y0, 60, 180, 20);
    st.view->moveGrid(1, 1);
    h.advance(400);
    const double zoomed = st.group()->xScale;
    ASSERT_NEAR(st.gridBounds().xMin, d::screen().screenOriginX(), 0.5);
    auto [cx, cy] = st.onScreen(2, 3);
    // 90 / 120 takes a quarter off the scale, which leaves it above the fit. Holding the cell here
    // would draw the grid's edges into the screen, so the margins must override it.
    h.pinch(cx, cy, 120, 90, 20);
    const auto b = st.gridBounds();
    EXPECT_LT(st.group()->xScale, zoomed);
    EXPECT_GT(st.group()->xScale, fit);
    EXPECT_NEAR(b.xMin, d::screen().screenOriginX(), 0.5);
    EXPECT_NEAR(b.yMin, st.top, 0.5);
}

// ---- Borders ------------------------------------------------------------

Puzzle sized(int cols, int nrows) {
    // The same layout as a plain grid of cols x nrows: a clue in the first column and cols - 1
    // letters after it, with commas before every row but the first.
    std::string j = "[";
    for (int y = 0; y < nrows; ++y) {
        j += (y ? "," : "") + std::string("[") + std::to_string(y + 1) + ",\"С\",0," + std::to_string(y) + ",1,1,\"" +
             [&] {
                 std::string a;
                 for (int i = 1; i < cols; ++i) a += "А";
                 return a;
             }() +
             "\",1," + std::to_string(y) + ",\"h\",1]";
        for (int x = 1; x < cols; ++x) j += ",[null,\"\"," + std::to_string(x) + "," + std::to_string(y) + "]";
    }
    return build(j + "]");
}

TEST(ZoomBorders, FitScaleTable) {
    engine::testing::Harness h;
    struct Case {
        int cols, rows;
        double want;
    };
    // Lines are half a line width outside the cells; the fit follows the drawn size.
    const double line = S * 0.05;
    // The 4 x 6 grid has room to spare and stays at 1, so small grids are not blown up. The second
    // is limited by the screen width of 320, the third by its height of 569.
    const Case cases[] = {
        {4, 6, 1},
        {10, 12, 320 / (10 * S + line)},
        {6, 16, 569 / (16 * S + line)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.cols) + " x " + std::to_string(c.rows));
        Puzzle p = sized(c.cols, c.rows);
        Stage st;
        st.show(*p.grid);
        EXPECT_NEAR(st.group()->xScale, c.want, 0.01);
        auto* z = Zoom::state(st.group().get());
        EXPECT_DOUBLE_EQ(z->minScale, st.group()->xScale);
        // The borders set minZoom equal to minScale, so there is no range above the fit in which a
        // pinch snaps back.
        EXPECT_DOUBLE_EQ(z->minZoom, z->minScale);
        EXPECT_DOUBLE_EQ(z->maxScale, 4 * z->minScale);
        EXPECT_DOUBLE_EQ(st.group()->x, 160);
        EXPECT_DOUBLE_EQ(st.group()->y, 284.5);
        st.group()->removeSelf();
    }
}

TEST(ZoomBorders, MarginsFromNothingTheHeaderAndTheKeyboard) {
    engine::system::SafeAreaInsets insets;
    insets.bottom = 20;
    engine::testing::HarnessOptions ho;
    // The insets go into the options because the harness sets up the screen from them when it is
    // constructed.
    ho.platform = "ios";
    ho.safeArea = insets;
    engine::testing::Harness h(ho);
    ASSERT_DOUBLE_EQ(d::screen().safeBottom, 20);
    Puzzle p = sized(4, 6);
    Stage st;
    st.show(*p.grid);
    const auto& scr = d::screen();
    const double H = scr.actualContentHeight();
    const double ch = st.group()->contentHeight();
    Zoom::Margins m = Borders::computeMargins(*st.group(), {});
    // With the top edge at H - ch - 20 the bottom edge is at H - 20, just clear of the inset.
    EXPECT_NEAR(m.marginBottom, H - ch - 20, 1e-6) << "the bottom inset alone";
    EXPECT_NEAR(m.marginTop, H - ch, 1e-6);

    // Keyboard hidden: dragged down, the grid stops at the bottom less the inset.
    st.top = 52;
    st.bottom = 0;
    // Changed heights have no effect on the margins until the borders are computed again.
    st.borders();
    // The drag is longer than the free space below, so the margin stops the grid and not the end
    // of the finger's way.
    h.drag({160, 200}, {160, 560}, 10);
    EXPECT_NEAR(st.gridBounds().yMax, scr.screenOriginY() + H - 20, 0.5);
    // Keyboard 200 high, a grid that fits between it and the header: down only
    // to the top of its clue bar, up only to the header.
    st.group()->removeSelf();
    Puzzle small = sized(4, 3);
    Stage kb;
    // Both heights are set before showing, so the first borders already take them into account and
    // no further call is needed.
    kb.top = 52;
    kb.bottom = 200;
    kb.show(*small.grid);
    h.drag({160, 300}, {160, 560}, 10);
    // The keyboard height and the bottom inset add up: the grid stops 220 above the bottom of the
    // screen.
    EXPECT_NEAR(kb.gridBounds().yMax, scr.screenOriginY() + H - 200 - 20, 0.5);
    h.drag({160, 300}, {160, 20}, 10);
    EXPECT_NEAR(kb.gridBounds().yMin, scr.screenOriginY() + 52, 0.5);
}

}  // namespace
