#pragma once
// The ready-made table view: a vertical scroll view of rows stacked top to
// bottom. Each row is a group (origin at its top-left corner) with a background
// in its row colour and a line along its bottom; onRowRender draws the rest.
// Touches on rows are reported to onRowTouch with the phases "press" (finger
// down), "cancelled" (the touch became a scroll), "release" then "tap" (finger
// up on the same row), "swipeLeft" and "swipeRight" (a sideways stroke).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/widget/ScrollView.h"

namespace engine::widget {

class TableView;

struct RowOptions {
    double rowHeight = 40;
    Color rowColorDefault{1, 1, 1, 1};
    Color rowColorOver{0.118, 0.565, 1, 1};
    Color lineColor{0.863, 0.863, 0.863, 1};
    bool isCategory = false;  // category rows take no touches
    Value params;
};

class TableRow : public display::Group {
public:
    int index = 0;  // from 1
    double rowHeight = 0;
    double rowWidth = 0;
    bool isCategory = false;
    Value params;
    RowOptions options;
    TableView* tableView = nullptr;
    const display::Ptr& background() const { return background_; }

private:
    friend class TableView;
    display::Ptr background_, line_;
};
using TableRowPtr = std::shared_ptr<TableRow>;

struct RowRenderEvent {
    std::string name = "tableView_onRowRender";
    TableRow* row = nullptr;
    int index = 0;
    const Value* params = nullptr;
};

struct RowTouchEvent {
    std::string name = "tableView_onRowTouch";
    std::string phase;  // "press", "cancelled", "release", "tap", "swipeLeft", "swipeRight"
    TableRow* target = nullptr;
    int index = 0;
    double x = 0, y = 0, xStart = 0, yStart = 0;
    int id = 0;
    TableView* tableView = nullptr;
};

struct TableViewOptions : ScrollViewOptions {
    TableViewOptions() { horizontalScrollDisabled = true; }
    bool noLines = false;
    std::function<void(const RowRenderEvent&)> onRowRender;
    std::function<bool(const RowTouchEvent&)> onRowTouch;
};

struct ScrollToYOptions {
    double y = 0;
    double time = 400;
    std::function<void()> onComplete;
};

class TableView : public ScrollView {
public:
    explicit TableView(const TableViewOptions& o);

    TableRowPtr insertRow(const RowOptions& row = {});
    void deleteRow(int index);
    void deleteAllRows();
    int getNumRows() const { return static_cast<int>(rows_.size()); }
    TableRowPtr getRowAtIndex(int index) const;  // from 1; null outside
    // Draws every row anew (onRowRender again for each).
    void reloadData();
    void scrollToY(const ScrollToYOptions& o);
    void scrollToIndex(int index, double time = 400, std::function<void()> onComplete = {});
    double rowTop(int index) const;

protected:
    friend std::shared_ptr<TableView> newTableView(const GroupPtr&, const TableViewOptions&);
    bool onTouch(const TouchEvent& e) override;

private:
    void renderRow(const TableRowPtr& row);
    void layoutRows();
    TableRow* rowAt(double contentX, double contentY) const;
    void emit(const std::string& phase, TableRow* row, const TouchEvent& e);
    void unpress();

    TableViewOptions topts_;
    std::vector<TableRowPtr> rows_;
    std::weak_ptr<display::DisplayObject> pressed_, swipeRow_;
};

std::shared_ptr<TableView> newTableView(const GroupPtr& parent, const TableViewOptions& options);

}  // namespace engine::widget
