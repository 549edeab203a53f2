/*
 * Drives the reward-video row between its two states, the offer and the countdown, on the
 * harness's virtual clock. The tests build a row in a parent group, start a countdown with
 * showColldown where they need one, advance the clock and read back the texts, the button's
 * sequence and the runtime's count of active timers. The countdown owns one timer, which must be
 * gone once it runs out, the row is destroyed or the parent group is removed. The last test
 * repeats the main checks on the three-column variant.
 */
#include "View/Shop/Views/RevardVideoView.h"

#include <gtest/gtest.h>

#include "View/Shop/Views/RevardVideoView-v2.h"
#include "engine/core/Runtime.h"
#include "engine/display/Transition.h"
#include "engine/testing/Harness.h"

using View::Shop::Views::RevardVideoView;
namespace display = engine::display;

namespace {

// The harness is declared first, so it exists before the group is made and is torn down after it.
// The listener counts the "ended" phase alone, so one tap adds one however many phases it sends.
struct RowFixture : ::testing::Test {
    engine::testing::Harness h;
    display::GroupPtr group = display::newGroup(nullptr);
    int touches = 0;

    std::shared_ptr<RevardVideoView> make(bool v2 = false) {
        RevardVideoView::Options o;
        o.parent = group;
        o.top = 100;
        o.listener = [this](const display::TouchEvent& e) {
            if (e.phase == "ended") ++touches;
            return true;
        };
        return v2 ? View::Shop::Views::RevardVideoViewV2::create(o) : RevardVideoView::create(o);
    }
    static std::string shown(const RevardVideoView& row) { return row.timerDesc ? row.timerDesc->text() : "<none>"; }
};

TEST_F(RowFixture, BuildsTheOfferAroundThePicture) {
    auto row = make();
    EXPECT_EQ(row->textVideo->text(), "Получить подсказку за видео");
    EXPECT_EQ(row->buttonVideo->sequence(), "on");
    EXPECT_DOUBLE_EQ(row->buttonVideo->contentWidth(), 304);
    EXPECT_DOUBLE_EQ(row->background->contentHeight(), row->buttonVideo->contentHeight() + 8);
    EXPECT_EQ(row->background->id, "RevardVideoView:createBackgroundForVideo");
    EXPECT_FALSE(row->timerDesc);
}

// The countdown shows its start twice, then one less each second, and turns
// back into the offer at the tick that shows zero.
TEST_F(RowFixture, CountdownTable) {
    // From 300, the tick at 2 s shows 299 (04:59), the one at 300 s shows 1, and the one at 301 s
    // ends it. Minutes wrap at the hour: 3725 s is 62 min 5 s and reads 02:05. A start of 0 still
    // shows 00:00 for one second.
    struct Case {
        long long start;
        double afterMs;
        std::string text;
        bool counting;
    } cases[] = {
        {300, 0, "05:00", true},    {300, 1000, "05:00", true}, {300, 2000, "04:59", true},
        {300, 300000, "00:01", true}, {300, 301000, "<none>", false}, {0, 0, "00:00", true},
        {0, 1000, "<none>", false}, {3725, 0, "02:05", true},  {59, 0, "00:59", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " after " + std::to_string(c.afterMs));
        auto row = make();
        row->showColldown(c.start);
        h.advance(c.afterMs);
        EXPECT_EQ(shown(*row), c.text);
        EXPECT_EQ(row->isCountingDown(), c.counting);
        EXPECT_EQ(row->buttonVideo->sequence(), c.counting ? "off" : "on");
        EXPECT_EQ(row->textVideo->text(), c.counting ? "Следующее видео через:" : "Получить подсказку за видео");
        row->destroy();
    }
}

TEST_F(RowFixture, RestartKeepsOneTimerAndOneText) {
    auto row = make();
    const size_t before = engine::runtime().activeTimerCount();
    row->showColldown(300);
    h.advance(5000);
    row->showColldown(10);
    row->deactivate();
    // One above the baseline proves that the restart replaced the first timer, and that deactivate
    // leaves the running countdown alone.
    EXPECT_EQ(engine::runtime().activeTimerCount(), before + 1);
    EXPECT_EQ(shown(*row), "00:10");
    int texts = 0;
    for (const auto& child : group->children())
        if (auto t = std::dynamic_pointer_cast<display::TextObject>(child)) texts += t->text() == "00:10";
    EXPECT_EQ(texts, 1);
    // Ten seconds and the extra tick that repeats the start make 11 s.
    h.advance(11000);
    EXPECT_FALSE(row->isCountingDown());
    EXPECT_EQ(engine::runtime().activeTimerCount(), before);
}

TEST_F(RowFixture, NothingTicksOrStaysAfterDestroyOrRemoval) {
    const size_t before = engine::runtime().activeTimerCount();
    auto row = make();
    row->showColldown(300);
    row->destroy();
    EXPECT_EQ(group->numChildren(), 0);
    EXPECT_EQ(engine::runtime().activeTimerCount(), before);

    auto other = make();
    other->showColldown(300);
    // No destroy this time: removal of the parent alone has to stop the countdown. The advance at
    // the end would run a tick that had outlived its row.
    group->removeSelf();  // the screen holding the row goes
    EXPECT_FALSE(other->isCountingDown());
    EXPECT_EQ(engine::runtime().activeTimerCount(), before);
    h.advance(3000);
}

TEST_F(RowFixture, TouchesReachTheListenerInBothLooks) {
    auto row = make();
    EXPECT_TRUE(h.tap(row->background));
    row->showColldown(100);
    EXPECT_TRUE(h.tap(row->background));
    EXPECT_EQ(touches, 2);
}

TEST_F(RowFixture, BlinkEndsFullyOpaque) {
    auto row = make();
    row->blink();
    // 150 ms falls inside the blink and the added second is past its end, where the alpha must be
    // back at exactly 1.
    h.advance(150);
    EXPECT_LT(row->buttonVideo->alpha, 1);
    h.advance(1000);
    EXPECT_DOUBLE_EQ(row->buttonVideo->alpha, 1);
}

TEST_F(RowFixture, ThreeColumnLayout) {
    auto row = make(true);
    EXPECT_EQ(row->priceText->text(), "0\nруб.");
    EXPECT_EQ(row->textVideo->text(), "Подсказка\nза видео");
    EXPECT_EQ(row->watchText->text(), "Смотреть");
    row->showColldown(65);
    // 65 s gives 01:05. The heading ends in a line break, and the timer shares its x, so both
    // stand in one column.
    EXPECT_EQ(row->textVideo->text(), "Через\n");
    EXPECT_EQ(shown(*row), "01:05");
    EXPECT_DOUBLE_EQ(row->timerDesc->x, row->textVideo->x);
    row->destroy();
    EXPECT_EQ(group->numChildren(), 0);
}

}  // namespace
