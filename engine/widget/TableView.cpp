/*
 * Stacks rows inside a scroll view and turns raw touches into row events. rows_ holds the order;
 * each insertion or deletion goes through layoutRows(), which renumbers the rows, places them and
 * sets the scroll height. onTouch() finds the row under the finger, passes the touch on to
 * ScrollView and reports through emit(). pressed_ and swipeRow_ carry a touch from one phase to
 * the next as weak pointers, because a handler may delete the row in between.
 */
#include "engine/widget/TableView.h"

#include <cmath>

#include "engine/display/Touch.h"

namespace engine::widget {

using namespace engine::display;

namespace {
constexpr double kSwipeDistance = 50;
}

TableView::TableView(const TableViewOptions& o) : ScrollView(o), topts_(o) {}

// Sums the heights above the row: with rows of 40, row 3 starts at 80. An index past the end gives
// the total height, and 1 or less gives 0.
double TableView::rowTop(int index) const {
    double y = 0;
    for (int i = 1; i < index && i <= getNumRows(); ++i) y += rows_[i - 1]->rowHeight;
    return y;
}

void TableView::layoutRows() {
    double y = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        rows_[i]->index = static_cast<int>(i) + 1;
        rows_[i]->x = 0;
        rows_[i]->y = y;
        y += rows_[i]->rowHeight;
    }
    // An empty table still gets a height of 1, the same value newTableView() starts with.
    setScrollHeight(std::max(y, 1.0));
}

void TableView::renderRow(const TableRowPtr& row) {
    // Clearing first lets reloadData() draw the same row again without piling up children.
    // onRowRender runs last, so what it adds lies above the background and the line.
    row->removeAll();
    auto bg = newRect(row, 0, 0, row->rowWidth, row->rowHeight);
    bg->anchorX = bg->anchorY = 0;
    bg->setFillColor(row->options.rowColorDefault);
    row->background_ = bg;
    row->line_.reset();
    if (!topts_.noLines) {
        auto line = newRect(row, 0, row->rowHeight - 1, row->rowWidth, 1);
        line->anchorX = line->anchorY = 0;
        line->setFillColor(row->options.lineColor);
        row->line_ = line;
    }
    if (topts_.onRowRender) {
        RowRenderEvent e;
        e.row = row.get();
        e.index = row->index;
        e.params = &row->params;
        topts_.onRowRender(e);
    }
}

TableRowPtr TableView::insertRow(const RowOptions& o) {
    auto keep = shared_from_this();
    auto row = std::make_shared<TableRow>();
    row->options = o;
    row->rowHeight = o.rowHeight;
    row->rowWidth = width();
    row->isCategory = o.isCategory;
    row->params = o.params;
    row->tableView = this;
    rows_.push_back(row);
    insert(row);
    // Layout comes before rendering because the render event carries row->index, which
    // layoutRows() assigns.
    layoutRows();
    renderRow(row);
    return row;
}

void TableView::deleteRow(int index) {
    if (index < 1 || index > getNumRows()) return;
    auto row = rows_[index - 1];
    rows_.erase(rows_.begin() + (index - 1));
    row->removeSelf();
    layoutRows();
    auto [cx, cy] = getContentPosition();
    // Scrolling down makes cy negative. After a deletion the shorter content may no longer reach
    // that far, so the position is pulled back to minY().
    if (cy < minY()) setPosition(cx, minY());
}

void TableView::deleteAllRows() {
    // The list is emptied before the rows leave their parent, so the table already counts 0 rows
    // during the removals.
    auto rows = std::move(rows_);
    rows_.clear();
    for (auto& r : rows) r->removeSelf();
    pressed_.reset();
    swipeRow_.reset();
    layoutRows();
    stopMotion();
    setPosition(0, 0);
}

TableRowPtr TableView::getRowAtIndex(int index) const {
    if (index < 1 || index > getNumRows()) return nullptr;
    return rows_[index - 1];
}

void TableView::reloadData() {
    auto keep = shared_from_this();
    // Works on a copy, since onRowRender may insert or delete rows and so invalidate an iteration
    // over rows_.
    auto rows = rows_;
    for (auto& r : rows) renderRow(r);
}

void TableView::scrollToY(const ScrollToYOptions& o) {
    ScrollToOptions s;
    s.y = o.y;
    s.time = o.time;
    s.onComplete = o.onComplete;
    scrollToPosition(s);
}

void TableView::scrollToIndex(int index, double time, std::function<void()> onComplete) {
    ScrollToYOptions o;
    // The content moves up to show lower rows, hence the minus sign: row 3 of 40-high rows gives y
    // = -80.
    o.y = -rowTop(index);
    o.time = time;
    o.onComplete = std::move(onComplete);
    scrollToY(o);
}

TableRow* TableView::rowAt(double cx, double cy) const {
    auto [lx, ly] = content_->contentToLocal(cx, cy);
    // The lower edge is excluded, so with rows of 40 a touch at y = 40 belongs to row 2 alone.
    for (auto& r : rows_)
        if (ly >= r->y && ly < r->y + r->rowHeight && lx >= 0 && lx <= r->rowWidth) return r.get();
    return nullptr;
}

void TableView::emit(const std::string& phase, TableRow* row, const TouchEvent& e) {
    if (!topts_.onRowTouch || !row) return;
    RowTouchEvent ev;
    ev.phase = phase;
    ev.target = row;
    ev.index = row->index;
    ev.x = e.x;
    ev.y = e.y;
    ev.xStart = e.xStart;
    ev.yStart = e.yStart;
    ev.id = e.id;
    ev.tableView = this;
    topts_.onRowTouch(ev);
}

void TableView::unpress() {
    if (auto p = pressed_.lock()) {
        auto* row = static_cast<TableRow*>(p.get());
        if (row->background_) row->background_->setFillColor(row->options.rowColorDefault);
    }
    pressed_.reset();
}

bool TableView::onTouch(const TouchEvent& e) {
    auto keep = shared_from_this();
    if (e.phase == "began") {
        unpress();
        swipeRow_.reset();
        if (TableRow* row = rowAt(e.x, e.y); row && !row->isCategory) {
            pressed_ = row->weak_from_this();
            // Kept apart from pressed_, which ends once the finger moves too far; the swipe check
            // at the end still needs the row where the touch began.
            swipeRow_ = pressed_;
            row->background_->setFillColor(row->options.rowColorOver);
            ScrollView::onTouch(e);
            // A locked list does not scroll, so its rows follow the finger themselves.
            if (isLocked()) touch::setFocus(this, e.id);
            emit("press", row, e);
            return true;
        }
        bool r = ScrollView::onTouch(e);
        if (isLocked()) touch::setFocus(this, e.id);
        return r;
    }
    if (e.phase == "moved") {
        bool far = std::abs(e.x - e.xStart) > kDragThreshold || std::abs(e.y - e.yStart) > kDragThreshold;
        if (auto p = pressed_.lock(); p && far) {
            // unpress() clears pressed_, so "cancelled" is sent once here and neither "release"
            // nor "tap" can follow. A swipe still can.
            unpress();
            emit("cancelled", static_cast<TableRow*>(p.get()), e);
        }
        return ScrollView::onTouch(e);
    }
    // "ended" / "cancelled"
    auto p = pressed_.lock();
    // The locked pointers keep both rows alive through the handlers below, although the members
    // are cleared first.
    auto s = swipeRow_.lock();
    unpress();
    swipeRow_.reset();
    bool r = ScrollView::onTouch(e);
    if (isLocked() && touch::focus(e.id) == this) touch::setFocus(nullptr, e.id);
    if (e.phase != "ended") {
        if (p) emit("cancelled", static_cast<TableRow*>(p.get()), e);
        return r;
    }
    double dx = e.x - e.xStart, dy = e.y - e.yStart;
    // With dx = -80 and dy = 30 this is "swipeLeft", as 80 exceeds both 50 and 60. With dy = 45 it
    // is no swipe, as 80 is below 90.
    if (s && std::abs(dx) > kSwipeDistance && std::abs(dx) > 2 * std::abs(dy)) {
        emit(dx < 0 ? "swipeLeft" : "swipeRight", static_cast<TableRow*>(s.get()), e);
    } else if (p) {
        auto* row = static_cast<TableRow*>(p.get());
        emit("release", row, e);
        // The "release" handler may have deleted the row; a removed row gets no "tap".
        if (!row->isRemoved()) emit("tap", row, e);
    }
    return r;
}

std::shared_ptr<TableView> newTableView(const GroupPtr& parent, const TableViewOptions& options) {
    auto tv = std::make_shared<TableView>(options);
    tv->build();
    tv->setScrollHeight(1);
    return placeAt(parent, tv, options.at, options.width, options.height);
}

}  // namespace engine::widget
