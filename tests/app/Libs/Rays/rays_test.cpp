// The light-rays backdrop: invisible until shown, the item's growth, independence.
#include <gtest/gtest.h>

#include "app/Libs/KitFixture.h"
#include "Libs/Rays/rays.h"
#include "engine/display/Screen.h"

namespace {

namespace d = engine::display;

// Follows the item through its growth: it waits at scale 0.01 until 500 ms, then grows back to the
// scale it had before init, here 0.5, by 3500 ms.
TEST(Rays, ItemReachesFullScaleAt3500ms) {
    engine::testing::Harness h;
    auto cup = d::newImage(nullptr, "Images/win-cup.png");
    cup->xScale = cup->yScale = 0.5;
    auto b = rays::init(cup, {});
    EXPECT_DOUBLE_EQ(b->group->alpha, 0);
    b->show();
    EXPECT_DOUBLE_EQ(b->group->alpha, 1);
    h.advance(400);
    EXPECT_NEAR(cup->xScale, 0.01, 1e-9) << "waits 500 ms";
    h.advance(2000);
    EXPECT_GT(cup->xScale, 0.01);
    // 400 + 2000 + 1120 = 3520 ms, just past the end of the growth.
    h.advance(1120);
    EXPECT_NEAR(cup->xScale, 0.5, 1e-9);
    EXPECT_NEAR(cup->yScale, 0.5, 1e-9);
    b->hide();
    // Read after hide, so a later change proves that the rays still turn.
    double r = b->rays1->rotation;
    h.advance(1000);
    EXPECT_NE(b->rays1->rotation, r) << "hide leaves it running";
}

TEST(Rays, DefaultTintAndIndependentBackdrops) {
    engine::testing::Harness h;
    auto a = rays::init();
    auto b = rays::init(nullptr, {0.5, d::Color{0.549, 0.984, 1, 1}});
    ASSERT_TRUE(a->sacredness->effect);
    // Index 3 is the alpha channel; the default dark colour must be fully transparent.
    const auto& dark = a->sacredness->effect->params.get("darkColor").asArray();
    EXPECT_DOUBLE_EQ(dark[3].asNumber(), 0) << "transparent white";
    EXPECT_DOUBLE_EQ(b->sacredness->alpha, 0.5);
    // Only the first backdrop is shown, so the second must keep its rotation and alpha at 0.
    a->show();
    h.advance(5000);
    EXPECT_NE(a->rays1->rotation, 0);
    EXPECT_DOUBLE_EQ(b->rays1->rotation, 0);
    EXPECT_DOUBLE_EQ(b->group->alpha, 0);
}

TEST(Rays, Screenshot) {
    engine::testing::Harness h;
    auto bg = d::newRect(nullptr, 160, 284, 320, 569);
    bg->setFillColor(0.79, 0.87, 0.91);
    auto cup = d::newImageRect(nullptr, "Images/win-cup.png", d::BaseDir::Resource, 241 / 0.44, 224 / 0.44);
    auto b = rays::init(cup, {std::nullopt, d::Color{0.549, 0.984, 1, 1}});
    b->show();
    // Past 3500 ms, so the cup is at full size in the picture.
    h.advance(4000);
    EXPECT_TRUE(h.screenshot(kitShot("rays.png")));
}

}  // namespace
