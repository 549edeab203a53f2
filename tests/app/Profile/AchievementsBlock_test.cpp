// The profile's achievement tile: attached objects follow it, editable texts
// are addressed from 1 and shrink into a box when asked.
#include <gtest/gtest.h>

#include "View/Profile/Views/AchievementsBlock.h"
#include "engine/display/Text.h"
#include "engine/testing/Harness.h"

namespace display = engine::display;
using View::Profile::Views::AchievementsBlock;

// Builds a tile with an image and two texts, then moves and hides it and checks that all the parts
// go along. Positions build on each other, so the order of the moves matters.
TEST(AchievementsBlock, AttachmentsMoveShowAndHideWithTheTile) {
    engine::testing::Harness h;
    auto group = display::newGroup(nullptr);
    AchievementsBlock::Options o;
    o.parent = group;
    o.x = 100;
    o.y = 50;
    AchievementsBlock::ImageOptions io;
    io.image = "Images/Profile/win.png";
    io.xOffset = -20;
    io.scaleValue = 0.7;
    auto b = AchievementsBlock::create(o, io);
    ASSERT_TRUE(b->tile());
    // Sizes are shares of a 320 wide screen: the tile is 140.8 by 64, and the image takes 0.7 of
    // the tile's height, 44.8.
    EXPECT_NEAR(b->tile()->width(), 0.44 * 320, 1e-9);
    EXPECT_NEAR(b->tile()->height(), 0.2 * 320, 1e-9);
    ASSERT_TRUE(b->blockLabelImage());
    EXPECT_NEAR(b->blockLabelImage()->height(), 0.7 * 0.2 * 320, 1e-9);
    EXPECT_DOUBLE_EQ(b->blockLabelImage()->x, 80);

    display::TextOptions to;
    to.text = "0";
    to.fontSize = 30;
    auto label = display::newText(nullptr, to);
    auto value = display::newText(nullptr, to);
    b->addObject(label);
    // The second argument makes the object editable. The label is attached without it, so number 1
    // means value, although label was added first.
    b->addObject(value, true);
    EXPECT_EQ(label->parent(), group.get());
    ASSERT_EQ(b->getEditableObjects().size(), 1u);

    EXPECT_TRUE(b->setTextValue("12"));
    EXPECT_EQ(value->text(), "12");
    // Numbers past the end, here 2, and below 1 are refused with false.
    EXPECT_FALSE(b->setTextValue("x", {2, std::nullopt}));
    EXPECT_FALSE(b->setTextValue("x", {0, std::nullopt}));
    EXPECT_TRUE(b->setTextValue("Очень длинный текст значения", {1, std::make_pair(40.0, 20.0)}));
    EXPECT_LT(value->fontSize(), 30);

    value->x = 120;
    value->y = 50;
    label->y = 50;
    // setPos() takes a shift, so y goes from 50 to 80, while setX() and setY() take a target.
    // Attached objects move by the tile's change: x from 100 to 10 is -90, which brings value from
    // 120 to 30.
    b->setPos(0, 30);
    EXPECT_DOUBLE_EQ(b->tile()->y, 80);
    EXPECT_DOUBLE_EQ(b->blockLabelImage()->y, 80);
    EXPECT_DOUBLE_EQ(value->y, 80);
    b->setX(10);
    EXPECT_DOUBLE_EQ(b->tile()->x, 10);
    EXPECT_DOUBLE_EQ(value->x, 30);
    b->setY(0);
    EXPECT_DOUBLE_EQ(label->y, 0);

    b->hide();
    EXPECT_FALSE(b->tile()->isVisible || b->blockLabelImage()->isVisible || label->isVisible || value->isVisible);
    b->show();
    EXPECT_TRUE(b->tile()->isVisible && b->blockLabelImage()->isVisible && label->isVisible && value->isVisible);
}
