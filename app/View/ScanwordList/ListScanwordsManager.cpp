/*
 * Lays tiles out in numbered grid cells inside a scroll view and keeps the layout steady while
 * pages are added at one end and evicted at the other. The owner adds a page with addScanwords,
 * checks isCriticalCount and evicts from the opposite end; enterFrame, meant to run every frame,
 * reports when the evicted page above is wanted again. The cursor, the three heights and
 * yPositionTable_ describe the same window, so they change together and clean resets them
 * together. Touches from tiles and from the scroll view share one long-press timer before they
 * reach the owner's listener.
 */
#include "View/ScanwordList/ListScanwordsManager.h"

#include <cmath>
#include <iostream>

#include "Libs/DpiLib.h"
#include "Libs/QueueDownload.h"
#include "engine/core/Error.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace View::ScanwordList {

namespace display = engine::display;
namespace widget = engine::widget;
using engine::system::BaseDir;
using Presenter::Home::ScanwordItemPtr;

// Checks the required options before anything is built. Building is a separate step because
// weak_from_this yields a usable pointer only once a shared_ptr owns the list.
std::shared_ptr<ListScanwordsManager> ListScanwordsManager::create(const ListOptions& o) {
    if (!o.listener) throw engine::Error("listener is null");
    if (!o.scanwordCreator) throw engine::Error("itemCreator is null");
    if (o.countCols <= 0) throw engine::Error("countCols is null");
    auto list = std::make_shared<ListScanwordsManager>();
    list->build(o);
    return list;
}

ListScanwordsManager::~ListScanwordsManager() = default;

void ListScanwordsManager::build(const ListOptions& o) {
    opts_ = o;
    widget::ScrollViewOptions so;
    so.id = "feed:list";
    so.at.left = o.left;
    so.at.top = o.top;
    so.width = o.width;
    so.height = o.height;
    so.hideBackground = o.hideBackground;
    so.backgroundColor = o.backgroundColor;
    so.horizontalScrollDisabled = true;
    so.isBounceEnabled = false;
    // The scroll view belongs to the list, so a strong pointer in its listener would form a cycle
    // and neither would be freed.
    std::weak_ptr<ListScanwordsManager> weak = weak_from_this();
    so.listener = [weak](const widget::ScrollEvent& e) {
        auto self = weak.lock();
        return self ? self->onScrollTouch(e) : false;
    };
    scroll_ = widget::newScrollView(o.parent, so);
    scanwordGroup_ = display::newGroup(nullptr);
    scroll_->insert(scanwordGroup_);
    // The height of the empty list, taken before any tile exists; clean returns to it.
    heightDefault_ = scroll_->getScrollHeight();
    heightAfterUpdate_ = heightDefault_;
    if (opts_.comingSoonCreator) showCommingSoon();
}

// The padding is taken off once, for the left edge. Width 320, padding 5 and 3 columns give cells
// of 105.
double ListScanwordsManager::getTileSize() const {
    return (opts_.width - opts_.padding) / static_cast<double>(opts_.countCols);
}

// Cells count from 0, left to right and then down. With 3 columns, cell 4 is column 1 of row 1, so
// its x is one tile size plus the padding.
std::pair<double, double> ListScanwordsManager::cellCoord(int cell) const {
    const double s = getTileSize();
    const int col = cell % opts_.countCols, row = cell / opts_.countCols;
    return {col * s + opts_.padding, row * (s + opts_.tileMarginBottom) + opts_.padding};
}

std::pair<double, double> ListScanwordsManager::getNewCoord() const { return cellCoord(cursorPosition_); }

// Places the tile at the cursor, so it must run while the cursor is still 0, as after build or
// clean. The tile must also be first in tileList_, since the insert and remove methods skip index
// 0 when a coming-soon creator is set.
void ListScanwordsManager::showCommingSoon() {
    if (!opts_.comingSoonCreator) return;
    const double s = getTileSize();
    auto [x, y] = cellCoord(cursorPosition_);
    TileOptions to;
    to.x = x;
    to.y = y;
    to.width = s;
    to.height = s;
    to.parent = scanwordGroup_;
    auto tile = opts_.comingSoonCreator(to);
    if (!tile) return;
    tile->scanwordList = this;
    tile->cellTop = y;
    tile->cellBottom = y + s;
    tileList_.push_back(tile);
}

bool ListScanwordsManager::isShowCommingSoon() const {
    for (const auto& t : tileList_)
        if (t->getType() == "comingSoon") return true;
    return false;
}

TilePtr ListScanwordsManager::getCommingSoonItem() const {
    for (const auto& t : tileList_)
        if (t->getType() == "comingSoon") return t;
    return nullptr;
}

std::vector<std::shared_ptr<IScanwordItem>> ListScanwordsManager::getScanwordItems() const {
    std::vector<std::shared_ptr<IScanwordItem>> out;
    for (const auto& t : tileList_)
        if (t->getType() == "scanword") out.push_back(std::static_pointer_cast<IScanwordItem>(t));
    return out;
}

size_t ListScanwordsManager::puzzleTileCount() const {
    size_t n = 0;
    for (const auto& t : tileList_) n += t->getType() == "scanword";
    return n;
}

// Moves the window by one page and returns the cell just before the page's first tile, as
// addScanwords steps the cursor before placing each one. At the bottom, 30 tiles after cell 30
// return 30 and fill 31 to 60. An empty page changes nothing, which also keeps the division below
// from dividing by zero.
int ListScanwordsManager::getCursorPosition(size_t count, bool isTop) {
    const int n = static_cast<int>(count);
    if (n == 0) return cursorPosition_;
    if (!isTop) {
        cursorPositionBottom_ += n;
        cursorPosition_ = cursorPositionBottom_ - n;
    } else {
        // Rounds the bottom up to a whole page, so that a short last page does not shift the
        // start. With pages of 30, a bottom of 110 gives pad 10 and a start of 110 - 90 - 30 + 10
        // = 0; a bottom of 120 gives pad 0 and the same start.
        const int pad = (cursorPositionBottom_ + n - 1) / n * n - cursorPositionBottom_;
        cursorPositionTop_ = cursorPositionBottom_ - static_cast<int>(kMaxTiles) - n + pad;
        cursorPositionBottom_ -= n;
        cursorPosition_ = cursorPositionTop_;
    }
    return cursorPosition_;
}

// Shows the cached cover if there is a usable one; otherwise shows the default and queues a
// download. The request is only queued here; addScanwords starts the queue once the whole page is
// in it.
void ListScanwordsManager::requestCover(const std::shared_ptr<IScanwordItem>& tile, const ScanwordItemPtr& record) {
    const std::string cover = record->getCover();
    const std::string cached = std::string(kCoversFolder) + "/" + cover;
    const std::string base = engine::system::baseDirPath(BaseDir::Caches);
    if (!cover.empty()) {
        auto path = engine::system::confine(base, cached);
        if (path && engine::system::isFile(*path)) {
            tile->setCover(cached);
            // The tile removes a cover that does not decode: then ask again.
            if (engine::system::isFile(*path)) return;
        }
    }
    tile->setCover(std::nullopt);
    // A cover value that could climb out of "covers/" on the server or here
    // sends nothing.
    if (cover.empty() || !engine::system::isSafeRelativePath(cover)) return;
    // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole string is
    // taken as the name.
    const std::string url = record->getUrl();
    const std::string last = url.substr(url.find_last_of('/') + 1);
    // Only a plain file name may become a file in the cache.
    if (last.empty() || !engine::system::isSafeRelativePath(last) || last.find('/') != std::string::npos) return;
    auto req = std::make_shared<QueueDownload::Request>();
    req->url = url;
    req->saveName = std::string(kCoversFolder) + "/" + last;
    req->saveDir = BaseDir::Caches;
    // The callback has to lock the target before use, so a waiting download does not keep an
    // evicted tile alive.
    req->target = tile;
    req->listener = [](QueueDownload::Request& r) {
        if (r.isError) return;
        auto target = r.target.lock();
        if (!target) return;  // evicted or cleaned meanwhile
        static_cast<IScanwordItem*>(target.get())->setCover(r.saveName);
    };
    QueueDownload::add(req);
}

// Adds one page in record order at either end. The coming-soon tile has to be in place before the
// cursor moves, because it takes the cursor's cell.
void ListScanwordsManager::addScanwords(const std::vector<ScanwordItemPtr>& records, bool isTop) {
    engine::system::makeDir(engine::system::pathForFile(kCoversFolder, BaseDir::Caches), true);
    if (!isShowCommingSoon()) showCommingSoon();
    const double s = getTileSize();
    // A base entry one page above the start, since content y goes negative as the list scrolls
    // down. 30 records in 3 columns with rows of 105 give -1050. isReachTop compares with the
    // entry below the last, so the first eviction needs this one beneath it.
    if (yPositionTable_.empty())
        yPositionTable_.push_back(-(static_cast<double>(records.size()) / opts_.countCols) *
                                  (s + opts_.tileMarginBottom));
    cursorPosition_ = getCursorPosition(records.size(), isTop);
    double lastY = 0;
    size_t insertAt = opts_.comingSoonCreator ? 1 : 0;
    std::weak_ptr<ListScanwordsManager> weak = weak_from_this();
    // Cell 0 is the coming-soon tile's; a list without one starts there.
    const int firstCell = opts_.comingSoonCreator ? 0 : 1;
    for (const auto& record : records) {
        // The cell is used up even when the creator returns no tile, so later records keep their
        // places.
        cursorPosition_ += 1;
        auto [x, y] = cellCoord(cursorPosition_ - firstCell);
        lastY = y;
        TileOptions to;
        to.x = x;
        to.y = y;
        to.width = s;
        to.height = s;
        to.parent = scanwordGroup_;
        to.data = record;
        to.listener = [weak](const TileTouch& t) {
            auto self = weak.lock();
            return self ? self->onTileTouch(t) : false;
        };
        auto tile = opts_.scanwordCreator(to);
        if (!tile) continue;
        tile->id = record->getId();
        tile->scanwordList = this;
        tile->cellTop = y;
        tile->cellBottom = y + s;
        if (isTop) {
            // The index grows with each insert, otherwise the page would end up in reverse order.
            // The min covers a list whose coming-soon creator returned nothing, where index 1 may
            // lie past the end.
            tileList_.insert(tileList_.begin() + static_cast<long>(std::min(insertAt, tileList_.size())), tile);
            ++insertAt;
        } else {
            tileList_.push_back(tile);
        }
        requestCover(tile, record);
    }
    QueueDownload::download();
    updateScrollHeight(lastY, s, isTop);
    // Sets the visibility of the new tiles at once instead of waiting for the next frame.
    cullTiles();
}

// Growing at the bottom remembers the previous height and the step that led to it; a page at the
// top goes back by that step. After heights 2100, 3150 and 4200 the offset is 1050, so adding at
// the top sets the height to 3150 and the one before it to 2100.
void ListScanwordsManager::updateScrollHeight(double y, double s, bool isTop) {
    if (!isTop) {
        const double h = std::floor(y + s + opts_.tileMarginBottom);
        heightOffset_ = heightAfterUpdate_ - heightBeforeUpdate_;
        heightBeforeUpdate_ = heightAfterUpdate_;
        heightAfterUpdate_ = h;
    } else {
        heightAfterUpdate_ = heightBeforeUpdate_;
        heightBeforeUpdate_ = heightAfterUpdate_ - heightOffset_;
    }
    scroll_->setScrollHeight(heightAfterUpdate_);
}

// Counts puzzle tiles only and is strict: exactly 90 is still allowed, 91 is not.
bool ListScanwordsManager::isCriticalCount() const { return puzzleTileCount() > kMaxTiles; }

bool ListScanwordsManager::isUpdateView() const { return scroll_->getScrollHeight() == heightAfterUpdate_; }

// Has a side effect: a hit drops the newest eviction, so each one is reported once. With entries
// -1050, -3000 and -4000, scrolling back above -3000 pops -4000, and the next hit waits for -1050.
// The base entry is never popped here.
bool ListScanwordsManager::isReachTop() {
    if (yPositionTable_.size() < 2) return false;
    const double y = scroll_->getContentPosition().second;
    if (yPositionTable_[yPositionTable_.size() - 2] < y) {
        yPositionTable_.pop_back();
        return true;
    }
    return false;
}

void ListScanwordsManager::enterFrame() {
    // isReachTop comes first so that its entry is used up even without a handler. Culling follows
    // because the handler may add or remove tiles.
    if (isReachTop() && opts_.onReachTop) opts_.onReachTop();
    cullTiles();
}

// Keeps one tile size of margin on both sides so that tiles appear before they scroll into view.
// With content y -1000, a view of 500 and tiles of 105, cells touching 895 to 1605 are shown.
// Hidden tiles stay in the list.
void ListScanwordsManager::cullTiles() {
    const double top = -scroll_->getContentPosition().second;
    const double margin = getTileSize();
    const double from = top - margin, to = top + scroll_->viewHeight() + margin;
    for (const auto& t : tileList_) {
        auto g = t->group();
        if (g) g->isVisible = t->cellBottom >= from && t->cellTop <= to;
    }
}

// Remaining tiles keep their cells, so the content does not jump. The scroll position at this
// moment is stored for isReachTop; removeFromBottom needs no such mark.
void ListScanwordsManager::removeFromTop(size_t count) {
    const size_t first = opts_.comingSoonCreator ? 1 : 0;
    for (size_t i = 0; i < count && tileList_.size() > first; ++i) {
        tileList_[first]->destroy();
        tileList_.erase(tileList_.begin() + static_cast<long>(first));
    }
    yPositionTable_.push_back(scroll_->getContentPosition().second);
}

void ListScanwordsManager::removeFromBottom(size_t count) {
    const size_t first = opts_.comingSoonCreator ? 1 : 0;
    for (size_t i = 0; i < count && tileList_.size() > first; ++i) {
        tileList_.back()->destroy();
        tileList_.pop_back();
    }
}

void ListScanwordsManager::showDeleteButtons() {
    for (const auto& t : getScanwordItems())
        if (t->isDownload()) t->showDeleteButton();
}

void ListScanwordsManager::hideDeleteButtons() {
    for (const auto& t : getScanwordItems())
        if (t->isDownload()) t->hideDeleteButton();
    deleteMode_ = false;
}

void ListScanwordsManager::setSeriesIsDownload(int64_t seriesId, bool) {
    // A tile without data has an empty series, which equals no id, so it is passed over.
    for (const auto& t : getScanwordItems())
        if (t->getSeries() == seriesId) t->isDownload(true);
}

void ListScanwordsManager::updateTileById(int64_t id) {
    for (const auto& t : getScanwordItems())
        if (t->id == id) {
            t->updateView();
            return;
        }
}

void ListScanwordsManager::updateTiles() {
    for (const auto& t : getScanwordItems()) t->updateView();
}

void ListScanwordsManager::deleteScanword(int64_t id) {
    for (const auto& t : getScanwordItems())
        if (t->id == id) {
            // The tile stays in the grid and only turns gray. Its button must be hidden here,
            // because hideDeleteButtons skips tiles that are no longer downloaded.
            t->isDownload(false);
            t->hideDeleteButton();
        }
}

void ListScanwordsManager::setIsUpdateView(bool) {
    std::cout << "ListScanwordsManager:setIsUpdateView() IS DEPRECATED. Now the status of \"isUpdateView ()\" is "
                 "detected automatically"
              << std::endl;
}

// Goes back to the empty layout without recreating the coming-soon tile; the next addScanwords
// does that, and relies on the cursor being 0.
void ListScanwordsManager::clean() {
    for (auto it = tileList_.rbegin(); it != tileList_.rend(); ++it) (*it)->destroy();
    scanwordGroup_->removeAll();
    heightBeforeUpdate_ = 0;
    heightAfterUpdate_ = heightDefault_;
    heightOffset_ = 0;
    cursorPosition_ = cursorPositionTop_ = cursorPositionBottom_ = 0;
    yPositionTable_.clear();
    scroll_->setScrollHeight(heightDefault_);
    tileList_.clear();
    cancelLongTap();
}

void ListScanwordsManager::destroy() { cancelLongTap(); }

// One press can arrive through both a tile and the scroll view; the check on the running timer
// keeps it to a single countdown. The event is copied because the callback needs it a second later
// to take the finger.
void ListScanwordsManager::startLongTap(const display::TouchEvent& e) {
    if (timerLongTap_) return;
    longTapEvent_ = e;
    std::weak_ptr<ListScanwordsManager> weak = weak_from_this();
    timerLongTap_ = engine::runtime().performWithDelay(
        kLongTapMs,
        [weak](const engine::TimerEvent&) {
            auto self = weak.lock();
            if (!self) return;
            // The timer has fired, so its id is cleared; otherwise startLongTap would refuse the
            // next press.
            self->timerLongTap_ = 0;
            self->deleteMode_ = true;
            // The list keeps the finger, so its release opens no tile.
            self->scroll_->takeFocus(self->longTapEvent_);
            self->showDeleteButtons();
        },
        1, scroll_.get());
}

void ListScanwordsManager::cancelLongTap() {
    if (timerLongTap_) engine::runtime().cancelTimer(timerLongTap_);
    timerLongTap_ = 0;
}

bool ListScanwordsManager::onScrollTouch(const widget::ScrollEvent& e) {
    if (e.phase == "began") {
        startLongTap(e);
    } else if (e.phase == "moved") {
        const double limit = DpiLib::dpi(24);
        // Each axis is tested separately, so small finger tremor does not break the press.
        if (std::abs(e.x - e.xStart) > limit || std::abs(e.y - e.yStart) > limit) cancelLongTap();
    } else if (e.phase == "ended" || e.phase == "cancelled") {
        cancelLongTap();
    }
    if (opts_.listener) {
        ListEvent le;
        le.phase = e.phase;
        le.touch = e;
        le.target = this;
        opts_.listener(le);
    }
    return false;
}

bool ListScanwordsManager::onTileTouch(const TileTouch& t) {
    const auto& e = t.touch;
    if (e.phase == "began") {
        startLongTap(e);
        return true;
    }
    if (e.phase == "moved") {
        const double limit = DpiLib::dpi(24);
        if (std::abs(e.x - e.xStart) > limit || std::abs(e.y - e.yStart) > limit) {
            cancelLongTap();
            // A drag that began on a tile is handed to the scroll view, so the list can scroll
            // from there.
            scroll_->takeFocus(e);
        }
        return true;
    }
    if (e.phase == "ended") {
        // Kept alive while the listener may clean the list.
        auto keep = shared_from_this();
        bool pass = true;
        // In delete mode a tap on a tile only leaves the mode and is not reported. A tap on a
        // delete button still passes, and the mode stays on.
        if (t.type == "tile" && deleteMode_) {
            hideDeleteButtons();
            pass = false;
        }
        const int64_t id = t.tile ? t.tile->id : 0;
        cancelLongTap();
        if (pass && opts_.listener) {
            ListEvent le;
            le.type = t.type;
            le.phase = e.phase;
            // Copies just the touch part; the fields that belong to scrolling keep their defaults.
            static_cast<display::TouchEvent&>(le.touch) = e;
            le.scanwordId = id;
            le.target = this;
            opts_.listener(le);
        }
        return true;
    }
    cancelLongTap();
    return true;
}

}  // namespace View::ScanwordList
