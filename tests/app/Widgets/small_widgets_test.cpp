// Outlined text, drop shadows, the activity indicator and the mascot.
#include <gtest/gtest.h>

#include <fstream>

#include "Libs/ActivityIndicator/ActivityIndicator.h"
#include "Libs/TextStroke.h"
#include "Model/Settings/ConfigManager.h"
#include "engine/display/Sprite.h"
#include "engine/native/Native.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "mascotte.h"
#include "shadowCreator.h"

namespace {

namespace d = engine::display;

// The outline is four copies of the text placed around it in the same group. A copy gets its
// position when the object is created, while setText writes to the main text and to the copies.
TEST(TextStroke, OutlineStaysWhenTheTextMovesAndSetTextChangesAll) {
    engine::testing::Harness h;
    auto g = d::newGroup();
    d::TextOptions o;
    o.text = "Тарвель";
    o.x = 100;
    o.y = 50;
    auto ts = TextStroke::create({1, 1, 1, 1}, {0, 0, 0, 1}, o, g);
    ASSERT_EQ(ts->shadows.size(), 4u);
    // Children count from 1: the four copies take places 1 to 4, so the text at place 5 is drawn
    // over them.
    EXPECT_EQ(g->child(5).get(), ts->text.get()) << "the main text on top";
    // The text stands at (100, 50) and the first copy one unit right and one up, at (101, 49).
    EXPECT_DOUBLE_EQ(ts->shadows[0]->x, 101);
    EXPECT_DOUBLE_EQ(ts->shadows[0]->y, 49);
    ts->text->x = 10;
    EXPECT_DOUBLE_EQ(ts->shadows[0]->x, 101);
    ts->setText("Сканворд");
    for (auto& s : ts->shadows) EXPECT_EQ(s->text(), "Сканворд");
}

TEST(ShadowCreator, OffWithoutTheOptionAndOnWithIt) {
    engine::testing::Harness h;
    ConfigManager::load();
    auto g = d::newGroup();
    auto r = d::newRect(g, 100, 100, 50, 30);
    r->setFillColor(0.2, 0.5, 0.6);
    EXPECT_FALSE(shadowCreator::create(r)) << "a missing option means off";
    shadowCreator::setShadowOffset(r, 2, 3);  // no shadow: nothing happens
    shadowCreator::setShadowSwitch([] { return true; });
    auto img = shadowCreator::create(r);
    ASSERT_TRUE(img);
    EXPECT_EQ(r->parent(), g.get());
    EXPECT_EQ(img->indexInParent() + 1, r->indexInParent()) << "the object lies just above its shadow";
    shadowCreator::setShadowOffset(r, 2, 3);
    // The image lies one unit further than the requested offset on both axes: 2 and 3 give 3 and
    // 4, so the shadow of an object at (100, 100) is at (103, 104).
    EXPECT_DOUBLE_EQ(img->x, r->x + 3);
    EXPECT_DOUBLE_EQ(img->y, r->y + 4);
    engine::runtime().dispatchSystem("applicationSuspend");
    engine::runtime().dispatchSystem("applicationResume");
    h.advance(250);
    // The image is asked for again instead of reusing img, so the check holds for whichever image
    // the object has after the resume.
    auto* s = shadowCreator::shadowOf(r.get());
    ASSERT_TRUE(s && s->image);
    EXPECT_DOUBLE_EQ(s->image->x, r->x + 3) << "the offset comes back after a resume";
}

TEST(ActivityIndicator, TimesOutWithAnAlertUnlessStopped) {
    engine::testing::Harness h;
    auto a = ActivityIndicator::create();
    EXPECT_FALSE(a->view->isVisible);
    a->start();
    EXPECT_TRUE(a->view->isVisible);
    // 29990 ms shows no alert and 20 ms more does, which puts the default timeout at 30 seconds,
    // give or take 10 ms.
    h.advance(29990);
    EXPECT_FALSE(engine::native::topAlert());
    h.advance(20);
    ASSERT_TRUE(engine::native::topAlert());
    EXPECT_EQ(engine::native::topAlert()->message, "Не удалось получить комментарии к сканворду");
    EXPECT_FALSE(a->view->isVisible);
    engine::native::answerAlert(1);
    ActivityIndicator::Options o;
    o.timeout = 5;
    auto b = ActivityIndicator::create(o);
    b->start();
    // The timeout option is in seconds and the clock in milliseconds: stop comes at 4000, before
    // the 5 second limit, and the next 10000 go well past it.
    h.advance(4000);
    b->stop();
    h.advance(10000);
    EXPECT_FALSE(engine::native::topAlert());
    b->destroy();
}

TEST(Mascotte, SequencesStayWithinTheSheet) {
    engine::testing::Harness h;
    auto m = mascotte::create("Images/mascot-sheet.png");
    m->play();
    EXPECT_EQ(m->sprite->sequence(), "anim_1");
    EXPECT_TRUE(m->sprite->isPlaying());
    m->play("anim_3");
    EXPECT_EQ(m->sprite->numFrames(), 10) << "frames 21 to 30, the ones that exist";
    // The frame number counts within the sequence: frame 10 of a sequence that begins at 21 is
    // sheet frame 21 + 10 - 1 = 30.
    m->setFrame(10);
    EXPECT_EQ(m->sprite->sheetFrame(), 30);
    m->removeSelf();
}

}  // namespace
