/*
 * Keeps the window of catalogue rows behind the home feed and answers the scene's taps and
 * scrolling. create comes first, since it builds the filter manager that pages are read from and
 * the unit that downloads issues. loadPage wraps the rows in records, adds them to one end of
 * feedItems and passes the same records to the view; its callers then move the offsets by the
 * number of rows read. Taps arrive as ids and are looked up in that window. All of it shares one
 * State held by the runtime.
 */
#include "Presenter/Home/HomePresenter.h"

#include <algorithm>

#include "Libs/AudioManager.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/DateLib.h"
#include "Model/CasheInfoScanwords.h"
#include "Model/Series/SeriesDownload.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/system/Preferences.h"
#include "func.h"

namespace HomePresenter {

using engine::Array;
using engine::Value;
using Presenter::Home::AdapterScanwordItem;
using Presenter::Home::ScanwordItemPtr;
namespace sl = Model::ScanwordList;

namespace {

struct State {
    std::shared_ptr<View::Home::IView> view;
    std::shared_ptr<sl::FilterManager> filterManager;
    std::vector<ScanwordItemPtr> feedItems;
    // Both count rows of the filtered catalogue, not places in feedItems, so trimming the window
    // leaves them unchanged.
    int64_t bottomOffset = 0, topOffset = 0;
    engine::net::RequestId serverTimeRequest = 0;
    std::shared_ptr<SeriesDownload::Unit> downloader;
    ScanwordItemPtr downloadItem;
};

State& state() { return engine::runtime().service<State>(); }

// Searches only the loaded window: the id of a row trimmed away or filtered out gives nullptr.
ScanwordItemPtr findItem(int64_t id) {
    for (const auto& r : state().feedItems)
        if (r->getId() == id) return r;
    return nullptr;
}

// An empty feed is read from the start and any other only has its tiles refreshed. A filter
// without rows leaves the feed empty, so the next showing reads again.
void firstPageOrRefresh() {
    State& s = state();
    if (s.feedItems.empty()) {
        loadPage(0, kPageSize, false);
        s.bottomOffset = static_cast<int64_t>(s.feedItems.size());
        s.topOffset = s.bottomOffset - s.bottomOffset;
    } else if (s.view) {
        s.view->updateTiles();
    }
}

// Zero stands for no request under way. Cancelling on hide keeps the wheel from appearing after
// the player has left the scene.
void cancelServerTime() {
    State& s = state();
    if (s.serverTimeRequest) engine::net::cancel(s.serverTimeRequest);
    s.serverTimeRequest = 0;
}

// The dormant tile-information remnant: the id range nobody has synced yet.
void tileInformationRange() {
    std::optional<int64_t> lo, hi;
    for (const auto& r : state().feedItems) {
        const int64_t id = r->getId();
        if (CasheInfoScanwords::isSyncInfoScanword(id)) continue;
        lo = lo ? std::min(*lo, id) : id;
        hi = hi ? std::max(*hi, id) : id;
    }
    (void)lo;
    (void)hi;
}

}  // namespace

void create(const std::shared_ptr<View::Home::IView>& view) {
    State& s = state();
    s.view = view;
    func::checkImplement(View::Home::IView::contract(), view ? view->operations() : Value());
    // The unit gets a function instead of the view itself, so it can look up whichever view the
    // state holds at that moment.
    s.downloader = std::make_shared<SeriesDownload::Unit>(SeriesDownload::viewOf([] { return state().view; }));
    s.filterManager = sl::FilterManager::create(sl::FilterList::list());
    // A filter has to be active before onShow reads the first page.
    s.filterManager->activateFilter(sl::FilterList::defaultFilter());
    // Shown on each create once the tutorial has begun to count, until
    // onCloseRemoveScanwordMessage stores 1.
    if (ConfigManager::getRemoveHint() == 0 && ConfigManager::getTutorial() > 0) s.view->showRemoveScanwordMessage();
    tryShowWheelFortune(false);
}

void onShow(const engine::scene::SceneEvent& event) {
    if (event.phase == "will") firstPageOrRefresh();
}

void onHide(const engine::scene::SceneEvent& event) {
    if (event.phase != "will") return;
    onStopDownload();
    cancelServerTime();
}

void tryShowWheelFortune(bool askedByUser) {
    cancelServerTime();
    state().serverTimeRequest = DateLib::getServerTime([askedByUser](std::optional<int64_t> t) {
        State& s = state();
        s.serverTimeRequest = 0;
        // Without the server's time nothing is shown, not even to a player who asked; the device
        // clock is no substitute.
        if (!t) return;
        // A missing preference reads as 0, which lies far more than a day back, so the first offer
        // goes through.
        const int64_t last =
            static_cast<int64_t>(engine::system::preferences().getNumber("lastShowWheel").value_or(0));
        if (*t - last > DateLib::getTimeDay()) {
            if (s.view) s.view->showWheelFortune();
        } else if (askedByUser) {
            engine::native::showAlert("Колесо Удачи", "Увы, пока не доступно :(", {"Ок"});
        }
    });
}

// Leaves the offsets to its callers. An empty page only tells the view that the rows have ended;
// otherwise the page keeps its own order at either end, so rows 1, 2 put on top of 3, 4 give 1, 2,
// 3, 4.
Array loadPage(int64_t offset, int64_t count, bool isTop) {
    State& s = state();
    Array rows = s.filterManager ? s.filterManager->getScanwords(offset, count) : Array();
    if (rows.empty()) {
        if (s.view) s.view->notifyScanwordsEnded();
        return rows;
    }
    std::vector<ScanwordItemPtr> records;
    records.reserve(rows.size());
    for (const Value& row : rows) records.push_back(AdapterScanwordItem::create(row));
    if (isTop)
        s.feedItems.insert(s.feedItems.begin(), records.begin(), records.end());
    else
        s.feedItems.insert(s.feedItems.end(), records.begin(), records.end());
    if (s.view) s.view->addScanwords(records, isTop);
    tileInformationRange();
    return rows;
}

// A full page moves the offsets from 30 and 0 to 60 and 30, a short page of 12 rows moves them to
// 42 and 12, and an empty one leaves them alone.
void onReachBottom() {
    State& s = state();
    const auto n = static_cast<int64_t>(loadPage(s.bottomOffset, kPageSize, false).size());
    s.bottomOffset += n;
    s.topOffset += n;
}

void onReachTop() {
    State& s = state();
    s.topOffset -= static_cast<int64_t>(s.feedItems.size());
    // A window that ends in a short page reads the page above from 0.
    const int64_t at = std::max<int64_t>(0, s.topOffset);
    const auto n = static_cast<int64_t>(loadPage(at, kPageSize, true).size());
    s.bottomOffset -= n;
    s.topOffset = at + static_cast<int64_t>(s.feedItems.size()) - n;
}

void removeFromTop() {
    State& s = state();
    // The last records may be fewer than a page: with 12 left, n is 12 and the erase stays inside
    // the vector.
    const size_t n = std::min<size_t>(kPageSize, s.feedItems.size());
    s.feedItems.erase(s.feedItems.begin(), s.feedItems.begin() + static_cast<long>(n));
    if (s.view) s.view->removeScanwordsTop(kPageSize);
}

void removeFromBottom() {
    State& s = state();
    const size_t n = std::min<size_t>(kPageSize, s.feedItems.size());
    s.feedItems.erase(s.feedItems.end() - static_cast<long>(n), s.feedItems.end());
    if (s.view) s.view->removeScanwordsBottom(kPageSize);
}

void openScanword(const ScanwordItemPtr& item) { SeriesDownload::Unit::open(item); }

void onTapScanword(int64_t id) {
    ScanwordItemPtr item = findItem(id);
    if (!item) return;
    if (item->isDownload()) {
        openScanword(item);
        return;
    }
    State& s = state();
    // Remembered so that onOpenScanword knows which puzzle to open once its issue has arrived.
    s.downloadItem = item;
    if (s.downloader) s.downloader->download(item);
}

void onTapDeleteScanword(int64_t id) {
    ScanwordItemPtr item = findItem(id);
    if (!item) return;
    State& s = state();
    if (s.downloader) s.downloader->remove(item);
}

void onTapComment(int64_t id) {
    AudioManager::playSound("button");
    if (state().view) state().view->showScanwordComments(id);
}

void onRetryDownload() {
    if (state().downloader) state().downloader->retry();
}

void onOpenScanword() {
    State& s = state();
    if (!s.downloadItem) return;
    // Looked up again by id, because the feed may have changed during the download. If the record
    // has left the window, nullptr is passed on to Unit::open.
    openScanword(findItem(s.downloadItem->getId()));
}

void onStopDownload() {
    if (state().downloader) state().downloader->stop();
}

void onTapMenu() {
    if (state().view) state().view->showSlideMenu();
}

void onTapRating() {
    if (state().view) state().view->showLeaderboards();
}

void onTapFilter() {
    State& s = state();
    if (!s.view || !s.filterManager) return;
    s.view->showFilters(s.filterManager->getActiveFilter(), s.filterManager->getFilterList());
}

// Emptying feedItems is what makes firstPageOrRefresh read a page and reset both offsets. The new
// filter must be active by then, or that page would come from the old one.
void onSelectFilter(const std::string& name) {
    State& s = state();
    if (s.view) s.view->cleanScanwordList();
    if (s.filterManager) s.filterManager->activateFilter(name);
    s.feedItems.clear();
    firstPageOrRefresh();
    ConfigManager::setFilter(name);
}

void onCloseRemoveScanwordMessage() { ConfigManager::setRemoveHint(1); }

void onInfoScanwords(const Value& reply) {
    if (reply.get("isError").truthy()) return;
    for (const Value& entry : reply.get("data").asArray()) {
        const int64_t id = entry.get("id").asInt();
        // Only a NULL count becomes 0; a count already stored is kept. The view gets the whole
        // entry either way.
        SQLiteHelper::execQuery(catalog(),
                                "UPDATE scanword SET comments_count = 0 WHERE id = ? AND comments_count IS NULL",
                                {id});
        CasheInfoScanwords::setInfoScanwordIsSync(id);
        if (state().view) state().view->setInfoScanword(id, entry);
    }
}

// Swaps the filter manager alone: the loaded rows and the offsets stay until the next page or
// filter change.
void setVariables(const Variables& variables) { state().filterManager = variables.filterManager; }
Variables getVaribles() { return Variables{state().filterManager}; }

const std::vector<ScanwordItemPtr>& feedItems() { return state().feedItems; }
int64_t bottomOffset() { return state().bottomOffset; }
int64_t topOffset() { return state().topOffset; }
std::shared_ptr<View::Home::IView> view() { return state().view; }


}  // namespace HomePresenter
