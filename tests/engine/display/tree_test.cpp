/*
 * Builds small trees of groups and shapes and checks where they end up in content coordinates, how
 * children are ordered, and what removal does to descendants. Positions pass through each parent's
 * place, scale and anchor, so the expected numbers are worked out from the outermost group
 * inwards. No clock is advanced: bounds, indexes and finalize events are all read straight after
 * the calls that change them.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"

using namespace engine;
using namespace engine::display;

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
    }
};

TEST_F(TreeTest, BoundsFollowAnchorsScaleAndParents) {
    auto g = newGroup();
    g->x = 100;
    g->y = 50;
    auto r = newRect(g, 10, 10, 40, 20);
    r->anchorX = 0;
    r->anchorY = 0;
    r->xScale = 2;
    // With anchors at 0 the rectangle's place is its top left corner: x is 100 + 10 = 110, and the
    // doubled width of 80 takes it to 190.
    Rect b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 110);
    EXPECT_DOUBLE_EQ(b.yMin, 60);
    EXPECT_DOUBLE_EQ(b.xMax, 190);
    EXPECT_DOUBLE_EQ(b.yMax, 80);
    EXPECT_TRUE(r->hitTest(150, 70));
    EXPECT_FALSE(r->hitTest(100, 70));
    // The way back undoes place and scale: (150 - 110) / 2 = 20 and 70 - 60 = 10.
    auto [lx, ly] = r->contentToLocal(150, 70);
    EXPECT_DOUBLE_EQ(lx, 20);
    EXPECT_DOUBLE_EQ(ly, 10);
}

TEST_F(TreeTest, AnchoredGroupBoundsAreWhereItsChildrenDraw) {
    // Children from (100, 200) to (300, 400); the group's anchor point sits at its place.
    auto outer = newGroup();
    auto g = newGroup(outer);
    g->anchorChildren = true;
    auto r = newRect(g, 200, 300, 200, 200);
    g->x = 160;
    g->y = 280;
    g->xScale = g->yScale = 2;
    // The anchor is a fraction of the scaled children's box, 200 * 2 = 400 each way. With 0.25 and
    // 1.0 the left edge is 160 - 100 = 60 and the top 280 - 400 = -120.
    for (auto [ax, ay] : {std::pair{0.5, 0.5}, std::pair{0.0, 0.0}, std::pair{0.25, 1.0}}) {
        g->anchorX = ax;
        g->anchorY = ay;
        const Rect drawn = r->contentBounds();
        for (const Rect& b : {g->contentBounds(), outer->contentBounds(), outer->childrenBounds()}) {
            EXPECT_DOUBLE_EQ(b.xMin, drawn.xMin);
            EXPECT_DOUBLE_EQ(b.yMin, drawn.yMin);
            EXPECT_DOUBLE_EQ(b.xMax, drawn.xMax);
            EXPECT_DOUBLE_EQ(b.yMax, drawn.yMax);
        }
        EXPECT_DOUBLE_EQ(drawn.xMin, 160 - ax * 400);
        EXPECT_DOUBLE_EQ(drawn.yMin, 280 - ay * 400);
        EXPECT_DOUBLE_EQ(g->contentWidth(), 400);
    }
    // Fixed anchor bounds: a child growing past them leaves the others in place.
    g->anchorX = g->anchorY = 0.5;
    g->anchorBounds = g->childrenBounds();
    const Rect before = r->contentBounds();
    // This child spans -50 to 50, outside the 100 to 300 stored as anchor bounds, so it would move
    // the centre if they were not fixed.
    newRect(g, 0, 0, 100, 100);
    EXPECT_DOUBLE_EQ(r->contentBounds().xMin, before.xMin);
    EXPECT_DOUBLE_EQ(r->contentBounds().yMin, before.yMin);
    g->anchorBounds.reset();
    EXPECT_NE(r->contentBounds().xMin, before.xMin) << "without them the anchor follows the children";
}

TEST_F(TreeTest, OrderAndRemovalFinalizeDescendants) {
    auto g = newGroup();
    auto a = newRect(g, 0, 0, 1, 1);
    auto b = newRect(g, 0, 0, 1, 1);
    auto inner = newCircle(nullptr, 0, 0, 5);
    g->insert(1, inner);
    // Indexes start at 1, so inner now precedes a and b, and the front of three children is 3.
    EXPECT_EQ(inner->indexInParent(), 1);
    a->toFront();
    EXPECT_EQ(a->indexInParent(), 3);
    int finalized = 0;
    for (auto& o : {Ptr(a), Ptr(b), Ptr(inner)})
        o->addEventListener("finalize", [&](const Value&) { finalized++; return false; });
    g->removeSelf();
    EXPECT_EQ(finalized, 3);
    // The local pointers keep the children alive after the group is removed, so their state can
    // still be asked.
    EXPECT_TRUE(a->isRemoved());
    EXPECT_EQ(g->parent(), nullptr);
}
