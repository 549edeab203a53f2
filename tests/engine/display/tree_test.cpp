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
    Rect b = r->contentBounds();
    EXPECT_DOUBLE_EQ(b.xMin, 110);
    EXPECT_DOUBLE_EQ(b.yMin, 60);
    EXPECT_DOUBLE_EQ(b.xMax, 190);
    EXPECT_DOUBLE_EQ(b.yMax, 80);
    EXPECT_TRUE(r->hitTest(150, 70));
    EXPECT_FALSE(r->hitTest(100, 70));
    auto [lx, ly] = r->contentToLocal(150, 70);
    EXPECT_DOUBLE_EQ(lx, 20);
    EXPECT_DOUBLE_EQ(ly, 10);
}

TEST_F(TreeTest, OrderAndRemovalFinalizeDescendants) {
    auto g = newGroup();
    auto a = newRect(g, 0, 0, 1, 1);
    auto b = newRect(g, 0, 0, 1, 1);
    auto inner = newCircle(nullptr, 0, 0, 5);
    g->insert(1, inner);
    EXPECT_EQ(inner->indexInParent(), 1);
    a->toFront();
    EXPECT_EQ(a->indexInParent(), 3);
    int finalized = 0;
    for (auto& o : {Ptr(a), Ptr(b), Ptr(inner)})
        o->addEventListener("finalize", [&](const Value&) { finalized++; return false; });
    g->removeSelf();
    EXPECT_EQ(finalized, 3);
    EXPECT_TRUE(a->isRemoved());
    EXPECT_EQ(g->parent(), nullptr);
}
