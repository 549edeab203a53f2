/*
 * Checks how a table stacks, renders and scrolls its rows and turns touches into row events. A
 * shared builder makes a 240 high table with rows of 48, so row n starts at (n - 1) * 48 in the
 * content. Its handlers log rendered indices and row touches in order, and the tests compare these
 * logs with the scroll position and the row colours. Rows and children are counted from 1.
 */
#include <string>
#include <vector>

#include "engine/display/Text.h"
#include "engine/widget/TableView.h"
#include "WidgetFixture.h"

using namespace engine;
using namespace engine::display;
using namespace engine::widget;
using widget_test::WidgetTest;

namespace {

class TableViewTest : public WidgetTest {
protected:
    // 320 x 240 at the top-left corner; rows of 48 labelled from their params.
    std::shared_ptr<TableView> makeTable(int rows, bool locked = false) {
        TableViewOptions o;
        o.at.left = 0;
        o.at.top = 0;
        o.width = 320;
        o.height = 240;
        o.isLocked = locked;
        o.isBounceEnabled = false;
        o.onRowRender = [this](const RowRenderEvent& e) {
            rendered.push_back(e.index);
            TextOptions t;
            t.text = e.params->get("label").asText();
            auto label = newText(nullptr, t);
            e.row->insert(label);
            label->x = 40;
            label->y = e.row->rowHeight / 2;
        };
        // An entry reads "press:2:row2". The label comes from the touched row's own params, so a
        // mismatch between index and row would show.
        o.onRowTouch = [this](const RowTouchEvent& e) {
            touches.push_back(e.phase + ":" + std::to_string(e.index) + ":" + e.target->params.get("label").asText());
            return true;
        };
        table = newTableView(nullptr, o);
        for (int i = 1; i <= rows; ++i) {
            RowOptions r;
            r.rowHeight = 48;
            // White at rest and blue while pressed, so a test can read the press state from the
            // background's fill.
            r.rowColorDefault = {1, 1, 1, 1};
            r.rowColorOver = {0, 0, 1, 1};
            r.params = Value::object({{"label", "row" + std::to_string(i)}});
            table->insertRow(r);
        }
        return table;
    }
    std::shared_ptr<TableView> table;
    std::vector<int> rendered;
    std::vector<std::string> touches;
};

TEST_F(TableViewTest, RowsAreStackedAndRenderedWithTheirParams) {
    makeTable(10);
    EXPECT_EQ(table->getNumRows(), 10);
    EXPECT_EQ(rendered, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // Two rows of 48 lie above the third, so it starts at 96.
    EXPECT_EQ(table->getRowAtIndex(3)->y, 96);
    EXPECT_EQ(table->getScrollHeight(), 480);
    // The label is the third child because the row already has two of its own. After a reload the
    // count must be 3 again: the old label is gone before the new one is added.
    auto* label = dynamic_cast<TextObject*>(table->getRowAtIndex(2)->child(3).get());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "row2");
    rendered.clear();
    table->reloadData();
    EXPECT_EQ(rendered.size(), 10u);
    EXPECT_EQ(table->getRowAtIndex(2)->numChildren(), 3);  // drawn anew, not drawn twice
    table->deleteAllRows();
    EXPECT_EQ(table->getNumRows(), 0);
    EXPECT_EQ(table->getRowAtIndex(1), nullptr);
}

TEST_F(TableViewTest, TapOnARowPressesReleasesAndTaps) {
    makeTable(10);
    down(100, 60);  // the second row
    EXPECT_EQ(table->getRowAtIndex(2)->background()->fill.color, (Color{0, 0, 1, 1}));
    up(100, 60);
    EXPECT_EQ(table->getRowAtIndex(2)->background()->fill.color, (Color{1, 1, 1, 1}));
    EXPECT_EQ(touches, (std::vector<std::string>{"press:2:row2", "release:2:row2", "tap:2:row2"}));
}

TEST_F(TableViewTest, DragCancelsThePressAndScrolls) {
    makeTable(10);
    // y 200 falls in row 5, which spans 192 to 240. Once the drag turns into scrolling the press
    // is cancelled, and neither "release" nor "tap" may follow.
    drag(100, 200, 100, 100, 1000, 5);
    EXPECT_EQ(touches, (std::vector<std::string>{"press:5:row5", "cancelled:5:row5"}));
    EXPECT_NEAR(table->getContentPosition().second, -100, 1e-9);
    EXPECT_EQ(table->getRowAtIndex(5)->background()->fill.color, (Color{1, 1, 1, 1}));
    // Rows are found where they are now.
    touches.clear();
    tap(100, 10);  // content y 110: the third row
    EXPECT_EQ(touches.front(), "press:3:row3");
}

TEST_F(TableViewTest, SidewaysStrokesAreSwipes) {
    makeTable(3);
    // 150 units sideways against 5 down counts as a swipe on row 2, where the stroke began. Only
    // the last event is compared.
    drag(250, 60, 100, 65, 200, 5);
    EXPECT_EQ(touches.back(), "swipeLeft:2:row2");
    drag(50, 60, 200, 60, 200, 5);
    EXPECT_EQ(touches.back(), "swipeRight:2:row2");
    EXPECT_EQ(table->getContentPosition().first, 0);
}

TEST_F(TableViewTest, LockedTableScrollsOnlyFromCode) {
    // A locked table ignores the finger, while the scroll calls below still move it.
    makeTable(10, true);
    drag(100, 200, 100, 100, 1000, 5);
    EXPECT_EQ(table->getContentPosition().second, 0);
    table->scrollToY({-120, 0, {}});
    EXPECT_EQ(table->getContentPosition().second, -120);
    // Row 5 is brought to the top of the view: 4 * 48 = 192.
    table->scrollToIndex(5, 0);
    EXPECT_EQ(table->getContentPosition().second, -192);
    // Row 10 starts at 432, but the content can move no further than 480 - 240 = 240.
    table->scrollToIndex(10, 0);  // clamped: the last rows fill the view
    EXPECT_EQ(table->getContentPosition().second, -240);
}

}  // namespace
