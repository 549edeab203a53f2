// The popup message: its life, touches during the fade, closing, and setText.
#include <gtest/gtest.h>

#include "KitFixture.h"
#include "Libs/PopupMessage.h"
#include "engine/display/Screen.h"

namespace {

namespace d = engine::display;

class PopupTest : public ::testing::Test {
protected:
    // Builds the common popup settings. The listener keeps the raw log pointer, so the log must
    // outlive the popup; it records each event type and returns true, which keeps the touch from
    // going further.
    PopupOptions options(std::vector<std::string>* log = nullptr) {
        PopupOptions o;
        o.parent = d::newGroup();
        o.x = 160;
        o.y = 100;
        o.width = 200;
        o.colorWindow = {0, 0.4706, 0.749, 1};
        o.imageButtonClose = "Assets/Sprites/popup-close.png";
        o.title = "АНЕКДОТ";
        o.titleSize = 16;
        o.fontSize = 13;
        if (log) o.listener = [log](const PopupEvent& e) { log->push_back(e.type); return true; };
        return o;
    }
    engine::testing::Harness h;
};

TEST_F(PopupTest, AnUntouchedPopupLivesTwelveSeconds) {
    std::vector<std::string> log;
    auto p = PopupMessage::create("Текст", options(&log));
    // Only a weak pointer is kept, so the test can see the popup being freed as well as destroyed.
    std::weak_ptr<PopupMessage> weak = p;
    p.reset();  // the display keeps it
    // Stops 10 ms short of the start of the fade at 9000 ms, while the popup is still fully
    // opaque.
    h.advance(8990);
    ASSERT_FALSE(weak.expired());
    EXPECT_DOUBLE_EQ(weak.lock()->group->alpha, 1);
    h.advance(1500);
    EXPECT_LT(weak.lock()->group->alpha, 1) << "fading out from 9000 ms";
    EXPECT_TRUE(log.empty());
    // Now at 8990 + 1500 + 1490 = 11980 ms, 20 ms before the end: faded but still alive. The next
    // 40 ms pass 12000, where one destroy event is sent and the last owner lets go.
    h.advance(1490);
    ASSERT_FALSE(weak.expired());
    EXPECT_TRUE(weak.lock()->isAlive());
    h.advance(40);
    EXPECT_EQ(log, std::vector<std::string>{"destroy"});
    EXPECT_TRUE(weak.expired());
}

TEST_F(PopupTest, TouchDuringTheFadeKeepsIt) {
    std::vector<std::string> log;
    auto p = PopupMessage::create("Текст", options(&log));
    // 1000 ms into the fade, so the touch has to undo a change of alpha that is already visible.
    h.advance(10000);
    ASSERT_LT(p->group->alpha, 1);
    auto b = p->window->contentBounds();
    // Touches the middle of the window, 3 units above its bottom edge, to stay clear of the close
    // button at the top.
    h.touch("began", (b.xMin + b.xMax) / 2, b.yMax - 3);
    h.touch("ended", (b.xMin + b.xMax) / 2, b.yMax - 3);
    EXPECT_DOUBLE_EQ(p->group->alpha, 1);
    // Much longer than a whole life of 12 seconds: the touch ends the automatic hiding for good
    // and does not just restart the countdown.
    h.advance(20000);
    EXPECT_TRUE(p->isAlive());
    // Both phases of the touch are reported under the same type, and no destroy follows.
    EXPECT_EQ(log, (std::vector<std::string>{"touchWindow", "touchWindow"}));
}

TEST_F(PopupTest, AutoHideOffStaysUntilClosed) {
    std::vector<std::string> a, b;
    auto o1 = options(&a);
    o1.autoHide = false;
    auto p1 = PopupMessage::create("Первый", o1);
    // Keeps the default hiding as a control: after 60 seconds it is gone while the first popup
    // remains.
    auto p2 = PopupMessage::create("Второй", options(&b));
    h.advance(60000);
    EXPECT_TRUE(p1->isAlive());
    EXPECT_FALSE(p2->isAlive());
    // Drops the second popup's own destroy event, so that closing the first one can be shown to
    // leave the second listener alone.
    b.clear();
    h.tap(p1->buttonClose);
    EXPECT_EQ(a, (std::vector<std::string>{"closeWindow", "destroy"}));
    EXPECT_TRUE(b.empty());
    EXPECT_FALSE(p1->isAlive());
    EXPECT_TRUE(p1->group->isRemoved());
}

TEST_F(PopupTest, DestroyIsIdempotentAndStopsTheFade) {
    std::vector<std::string> log;
    auto p = PopupMessage::create("Текст", options(&log));
    p->destroy();
    p->destroy();
    h.advance(20000);  // the pending fade-out must not destroy it again
    EXPECT_EQ(log, std::vector<std::string>{"destroy"});
}

TEST_F(PopupTest, FalseFromTheListenerLetsTheTouchThrough) {
    bool under = false;
    auto behind = d::newRect(nullptr, 160, 130, 300, 200);
    // The assignment marks the touch as seen and also returns true, so the rectangle consumes what
    // reaches it.
    behind->addTouchListener([&](const d::TouchEvent&) { return under = true; });
    auto o = options();
    o.parent = nullptr;
    o.listener = [](const PopupEvent&) { return false; };
    auto p = PopupMessage::create("Текст", o);
    // The popup has to lie above the rectangle, or the touch would reach the rectangle first and
    // prove nothing about the listener's false.
    p->group->toFront();
    auto b = p->window->contentBounds();
    h.touch("began", (b.xMin + b.xMax) / 2, b.yMax - 3);
    EXPECT_TRUE(under);
}

TEST_F(PopupTest, SetTextShowsTheNewTextAfterTheResize) {
    auto o = options();
    o.autoHide = false;
    auto p = PopupMessage::create("Коротко.", o);
    double before = p->window->height();
    std::string longer = "Гораздо более длинный текст анекдота, который занимает несколько строк в окне и требует места.";
    p->setText(longer);
    EXPECT_EQ(p->text->text(), "Коротко.") << "the old text stays while the window grows";
    // By 100 ms the window has grown, yet the old text is still shown; the swap comes only when
    // the resize is over.
    h.advance(100);
    EXPECT_GT(p->window->height(), before);
    EXPECT_EQ(p->text->text(), "Коротко.");
    h.advance(1000);
    EXPECT_EQ(p->text->text(), longer);
    d::TextOptions to;
    to.text = longer;
    to.fontSize = 13;
    // The body wraps 16 units narrower than the window, at 184. A probe with the same font and
    // width gives the text height, and the window adds 52 to it.
    to.width = 200 - 16;
    to.align = "left";
    d::TextObject probe(to);
    EXPECT_NEAR(p->window->height(), probe.height() + 52, 1e-6);
}

TEST_F(PopupTest, SetTextOnADestroyedPopupDoesNothing) {
    auto p = PopupMessage::create("Коротко.", options());
    p->setText("Другой текст");
    // Comes while the new text is still waiting for the resize, so the delayed swap must find the
    // popup destroyed and leave the old text.
    p->destroy();
    h.advance(2000);
    EXPECT_EQ(p->text->text(), "Коротко.");
}

// A short title leaves the close icon lower than the title: the body starts below both.
TEST_F(PopupTest, BodyStartsBelowTitleAndCloseIcon) {
    // The small title ends above the close icon and the large one reaches lower, so each of the
    // two limits gets its turn to decide where the body starts.
    for (double titleSize : {8.0, 16.0, 40.0}) {
        SCOPED_TRACE(titleSize);
        auto o = options();
        o.titleSize = titleSize;
        auto p = PopupMessage::create("Первые слова текста не прячутся под крестиком.", o);
        const auto body = p->text->contentBounds(), close = p->buttonClose->contentBounds(),
                   title = p->title->contentBounds();
        EXPECT_GE(body.yMin, close.yMax - 1e-9);
        EXPECT_GE(body.yMin, title.yMax - 1e-9);
        p->destroy();
    }
}

TEST_F(PopupTest, Screenshot) {
    auto bg = d::newRect(nullptr, 160, 284, 320, 569);
    bg->setFillColor(0.86, 0.86, 0.86);
    auto o = options();
    o.parent = nullptr;
    o.autoHide = false;
    o.listener = {};
    auto p = PopupMessage::create("Жена говорит мужу: — Дорогой, ты у меня один такой!\nА он: — Конечно, второго ты бы не выдержала.", o);
    p->group->y = 140;
    h.advance(100);
    EXPECT_TRUE(h.screenshot(kitShot("popup.png")));
}

}  // namespace
