#pragma once
// The scrolling grid of tiles of the feed: fixed cells, a window of at most 90
// puzzle tiles as pages are added at one end and evicted at the other, the
// remembered top evictions that ask for the page above when the player
// scrolls back, the long press that turns on delete mode, and the covers
// fetched into the caches folder "covers" through the cover queue.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "View/ScanwordList/ITile.h"
#include "engine/core/Runtime.h"
#include "engine/widget/ScrollView.h"

namespace View::ScanwordList {

// A touch the list reports: the scroll view's own touches (type "") and, at
// "ended", the tiles' ("tile", "comment", "delete") with the tile's id.
struct ListEvent {
    std::string type;
    std::string phase;
    engine::widget::ScrollEvent touch;
    int64_t scanwordId = 0;
    ListScanwordsManager* target = nullptr;
};

struct ListOptions {
    std::function<void(const ListEvent&)> listener;  // required
    std::function<void()> onReachTop;
    ScanwordCreator scanwordCreator;        // required
    ComingSoonCreator comingSoonCreator;    // optional
    int countCols = 0;                      // required
    double tileMarginBottom = 0;
    double padding = 0;
    double left = 0, top = 0, width = 0, height = 0;
    bool hideBackground = false;
    engine::display::Color backgroundColor{1, 1, 1, 1};
    engine::display::GroupPtr parent;
};

class ListScanwordsManager : public std::enable_shared_from_this<ListScanwordsManager> {
public:
    static constexpr double kLongTapMs = 1000;
    static constexpr size_t kMaxTiles = 90;
    static constexpr const char* kCoversFolder = "covers";

    // Throws "options is null"-style errors for a missing listener, creator or
    // column count.
    static std::shared_ptr<ListScanwordsManager> create(const ListOptions& options);
    ~ListScanwordsManager();

    void enterFrame();
    // Only tiles near the visible part of the list are drawn.
    void cullTiles();
    void showDeleteButtons();
    void hideDeleteButtons();
    void addScanwords(const std::vector<Presenter::Home::ScanwordItemPtr>& records, bool isTop);
    int getCursorPosition(size_t n, bool isTop);
    void updateScrollHeight(double y, double s, bool isTop);
    bool isCriticalCount() const;
    bool isReachTop();
    void removeFromTop(size_t count);
    void removeFromBottom(size_t count);
    std::pair<double, double> getNewCoord() const;
    std::pair<double, double> cellCoord(int cell) const;
    double getTileSize() const;
    void destroy();
    bool isUpdateView() const;
    void setSeriesIsDownload(int64_t seriesId, bool flag);
    void updateTileById(int64_t id);
    void updateTiles();
    void clean();
    void deleteScanword(int64_t id);
    void setIsUpdateView(bool flag);
    void showCommingSoon();
    bool isShowCommingSoon() const;
    std::vector<std::shared_ptr<IScanwordItem>> getScanwordItems() const;
    TilePtr getCommingSoonItem() const;

    const std::shared_ptr<engine::widget::ScrollView>& scrollView() const { return scroll_; }
    const engine::display::GroupPtr& scanwordGroup() const { return scanwordGroup_; }
    const std::vector<TilePtr>& tileList() const { return tileList_; }
    const std::vector<double>& yPositionTable() const { return yPositionTable_; }
    bool deleteMode() const { return deleteMode_; }
    int cursorPosition() const { return cursorPosition_; }
    int cursorPositionBottom() const { return cursorPositionBottom_; }
    double heightAfterUpdate() const { return heightAfterUpdate_; }

private:
    void build(const ListOptions& o);
    bool onScrollTouch(const engine::widget::ScrollEvent& e);
    bool onTileTouch(const TileTouch& t);
    void startLongTap(const engine::display::TouchEvent& e);
    void cancelLongTap();
    size_t puzzleTileCount() const;
    void requestCover(const std::shared_ptr<IScanwordItem>& tile, const Presenter::Home::ScanwordItemPtr& record);

    ListOptions opts_;
    std::shared_ptr<engine::widget::ScrollView> scroll_;
    engine::display::GroupPtr scanwordGroup_;
    std::vector<TilePtr> tileList_;
    std::vector<double> yPositionTable_;
    double heightBeforeUpdate_ = 0, heightAfterUpdate_ = 0, heightOffset_ = 0, heightDefault_ = 0;
    int cursorPosition_ = 0, cursorPositionTop_ = 0, cursorPositionBottom_ = 0;
    bool deleteMode_ = false;
    engine::TimerId timerLongTap_ = 0;
    engine::display::TouchEvent longTapEvent_;
};

}  // namespace View::ScanwordList
