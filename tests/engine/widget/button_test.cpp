/*
 * Tests the button widget through injected touches: its pressed look, its event order, its images,
 * its disabled state and its label. The fixture builds a button whose listeners append to two
 * shared vectors, so a test plays a gesture and then compares the recorded sequence. The last test
 * puts a button in a scroll view and checks that a long enough drag passes from the one to the
 * other.
 */
#include <vector>

#include "engine/display/Image.h"
#include "engine/render/Renderer.h"
#include "engine/widget/Button.h"
#include "engine/widget/ScrollView.h"
#include "WidgetFixture.h"

using namespace engine;
using namespace engine::display;
using namespace engine::widget;
using widget_test::WidgetTest;

namespace {

class ButtonTest : public WidgetTest {
protected:
    // A 100 x 40 button centred at (160, 100) that records its events.
    std::shared_ptr<Button> makeButton(ButtonOptions o = {}) {
        // Works on its own copy of the options and overwrites id, place, label and listeners. The
        // size is kept if the caller gave a width; with width 0 both sides are set, so a height
        // given alone is lost.
        o.id = "ok";
        o.at.x = 160;
        o.at.y = 100;
        if (o.width == 0) o.width = 100, o.height = 40;
        o.label = "ОК";
        o.onPress = [this](const TouchEvent& e) { return log("press", e); };
        o.onRelease = [this](const TouchEvent& e) { return log("release", e); };
        // Sees each phase in addition to the two listeners above, so one touch down is recorded
        // twice: press, then began.
        o.onEvent = [this](const TouchEvent& e) { return log(e.phase, e); };
        return newButton(nullptr, o);
    }
    bool log(const std::string& what, const TouchEvent& e) {
        events.push_back(what);
        targets.push_back(e.target);
        return true;
    }
    std::vector<std::string> events;
    std::vector<DisplayObject*> targets;
};

TEST_F(ButtonTest, OverLookShowsOnlyWhileTheFingerIsOnTheButton) {
    auto b = makeButton();
    EXPECT_FALSE(b->isOver());
    down(160, 100);
    EXPECT_TRUE(b->isOver());
    // The button spans x 110 to 210, so 300 is well outside.
    move(300, 100);  // slid off
    EXPECT_FALSE(b->isOver());
    move(170, 105);  // and back on
    EXPECT_TRUE(b->isOver());
    up(170, 105);
    EXPECT_FALSE(b->isOver());
    EXPECT_EQ(events, (std::vector<std::string>{"press", "began", "moved", "moved", "release", "ended"}));
    // The target stays the button itself, also for the move that happened off it.
    for (auto* t : targets) EXPECT_EQ(t, b.get());
}

TEST_F(ButtonTest, ReleaseOffTheButtonIsNoRelease) {
    auto b = makeButton();
    down(160, 100);
    move(160, 300);
    up(160, 300);
    // The button still hears moved and ended from outside its bounds, but release is withheld
    // because the finger lifted at y 300.
    EXPECT_EQ(events, (std::vector<std::string>{"press", "began", "moved", "ended"}));
    EXPECT_FALSE(b->isOver());
}

TEST_F(ButtonTest, ImageLooksAreDrawnFromTheirFiles) {
    ButtonOptions o;
    o.defaultFile = solidPng("red.png", 10, 10, {255, 0, 0, 255});
    o.overFile = solidPng("green.png", 10, 10, {0, 255, 0, 255});
    o.baseDir = BaseDir::Temporary;
    o.width = 100;
    o.height = 40;
    auto b = makeButton(o);
    auto px = [] {
        auto s = render::renderToSurface(320, 569);
        return render::contentPixel(s.get(), 120, 90);  // inside the button, clear of the label
    };
    auto rest = px();
    EXPECT_GT(rest.r, 200);
    EXPECT_LT(rest.g, 50);
    down(160, 100);
    auto pressed = px();
    EXPECT_LT(pressed.r, 50);
    EXPECT_GT(pressed.g, 200);
    // The finger is still down but off the button, so the resting image must be back before the
    // lift.
    move(10, 10);
    EXPECT_GT(px().r, 200);
    up(10, 10);
}

TEST_F(ButtonTest, DisabledButtonReportsNothingAndShieldsWhatLiesUnder) {
    int under = 0;
    auto r = newRect(nullptr, 160, 100, 200, 200);
    // The comma operator counts the touch and then returns true for handled.
    r->addTouchListener([&](const TouchEvent&) { return ++under, true; });
    // Made after the rectangle, so it lies on top of it.
    auto b = makeButton();
    b->setEnabled(false);
    tap(160, 100);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(b->isOver());
    // Still 0: the disabled button swallows the touch instead of letting it through to the
    // rectangle.
    EXPECT_EQ(under, 0);
    b->setEnabled(true);
    tap(160, 100);
    EXPECT_EQ(events.front(), "press");
}

TEST_F(ButtonTest, LabelCanBeChanged) {
    auto b = makeButton();
    EXPECT_EQ(b->getLabel(), "ОК");
    b->setLabel("Повторить");
    EXPECT_EQ(b->getLabel(), "Повторить");
    // In the button's own coordinates 0 is the middle, so the longer label is still centred.
    EXPECT_NEAR(b->labelText()->x, 0, 1e-9);
}

TEST_F(ButtonTest, DragFromAButtonInAScrollViewScrollsTheView) {
    ScrollViewOptions so;
    so.at.left = 0;
    so.at.top = 0;
    so.width = 320;
    so.height = 300;
    so.scrollHeight = 1000;
    so.horizontalScrollDisabled = true;
    auto sv = newScrollView(nullptr, so);
    ButtonOptions o;
    o.id = "in";
    o.at.x = 160;
    o.at.y = 100;
    o.width = 100;
    o.height = 40;
    o.onRelease = [this](const TouchEvent& e) { return log("release", e); };
    o.onPress = [this](const TouchEvent& e) { return log("press", e); };
    // Built without makeButton, whose onEvent would add each phase to the list checked at the end.
    auto b = newButton(nullptr, o);
    sv->insert(b);
    // Six moves of 10 go from y 100 to 40. The finger stays down, so the position is read before a
    // lift could set the content gliding.
    drag(160, 100, 160, 40, 300, 6, false);
    EXPECT_FALSE(b->isOver());
    // The first 20 units decide the hand-over; from there 80 to 40 scrolls the content by 40.
    EXPECT_NEAR(sv->getContentPosition().second, -40, 1e-6);  // from the hand-over at y 80
    up(160, 40);
    EXPECT_EQ(events, (std::vector<std::string>{"press"}));  // no release after a drag
}

}  // namespace
