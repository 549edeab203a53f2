/*
 * Drives the list of one series' scanwords: it pages rows in from a filter, hands them to the view
 * as records, and opens or downloads the one tapped. create must run first, since it binds the
 * view, series id, filter and downloader that the other handlers use; onShow then fills the list
 * and onReachBottom extends it. A tap either opens the item at once or starts a download, after
 * which onOpenScanword opens it. All handlers share one State held by the engine runtime, so it
 * outlasts a single scene.
 */
#include "Presenter/SeriesPresenter.h"

#include "Model/ScanwordList/FilterManager.h"
#include "Model/Series/SeriesDownload.h"
#include "Model/Settings/ConfigManager.h"
#include "engine/core/Runtime.h"
#include "func.h"

namespace SeriesPresenter {

using engine::Array;
using engine::Value;
using Presenter::Home::AdapterScanwordItem;
using Presenter::Home::ScanwordItemPtr;
namespace sl = Model::ScanwordList;

namespace {

struct State {
    // Weak: the issue scene is removed on the way back to the issue list, and
    // an unpack that outlives it must reach nothing.
    std::weak_ptr<View::Series::ISeries> view;
    int64_t seriesId = 1;
    std::shared_ptr<sl::FilterManager> filterManager;
    std::vector<ScanwordItemPtr> items;
    // Set by open and read in onShow to refresh that tile on return from the grid scene; create
    // leaves it as it was.
    int64_t lastOpenedId = 0;
    std::shared_ptr<SeriesDownload::Unit> downloader;
    // The last item sent to download; onOpenScanword uses only its id.
    ScanwordItemPtr downloadItem;
};

State& state() { return engine::runtime().service<State>(); }

std::shared_ptr<View::Series::ISeries> view() { return state().view.lock(); }

ScanwordItemPtr findItem(int64_t id) {
    for (const auto& r : state().items)
        if (r->getId() == id) return r;
    return nullptr;
}

// Appends a page after what is shown; the shown items always equal the tiles.
void loadPage(int64_t offset, int64_t count) {
    State& s = state();
    if (!s.filterManager) return;
    // The series id is the argument for the "series" filter activated in create.
    Array rows = s.filterManager->getScanwords(offset, count, Array{Value(s.seriesId)});
    if (rows.empty()) return;
    std::vector<ScanwordItemPtr> records;
    records.reserve(rows.size());
    for (const Value& row : rows) records.push_back(AdapterScanwordItem::create(row));
    s.items.insert(s.items.end(), records.begin(), records.end());
    if (auto v = view()) v->addScanwords(records);
}

void open(const ScanwordItemPtr& item) {
    if (!item) return;
    state().lastOpenedId = item->getId();
    SeriesDownload::Unit::open(item);
}

}  // namespace

void create(const std::shared_ptr<View::Series::ISeries>& v, int64_t id) {
    State& s = state();
    func::checkImplement(View::Series::ISeries::contract(), v ? v->operations() : Value());
    if (s.downloader) s.downloader->stop();
    s.view = v;
    s.seriesId = id;
    // A unit left from the issue before keeps its own unpack going to the end.
    s.downloader = std::make_shared<SeriesDownload::Unit>(SeriesDownload::viewOf([] { return view(); }));
    s.downloadItem.reset();
    s.filterManager = sl::FilterManager::create(sl::FilterList::single());
    s.filterManager->activateFilter(std::string("series"));
    // An empty list makes the next onShow load a first page instead of reloading the old count.
    s.items.clear();
    if (ConfigManager::getRemoveHint() == 0 && v) v->showRemoveScanwordMessage();
}

void onShow(const engine::scene::SceneEvent& event) {
    if (event.phase != "will") return;
    State& s = state();
    auto v = view();
    if (s.items.empty()) {
        // With the coming-soon tile shown, the first page is one row shorter; the next page starts
        // at items.size(), so no row is skipped.
        loadPage(0, v && v->isShowComingSoon() ? kPageSize - 1 : kPageSize);
    } else {
        // Reloads as many rows as were shown: after two pages of 20, say, it asks for 40 from
        // offset 0. The count must be taken before the clear.
        const auto n = static_cast<int64_t>(s.items.size());
        s.items.clear();
        if (v) v->setIsUpdate();
        loadPage(0, n);
        if (v && engine::scene::getSceneName("previous") == SeriesDownload::kGridScene) v->updateTileById(s.lastOpenedId);
    }
    if (v) v->setIsAllowSound(ConfigManager::getSound() != 0);
}

void onReachBottom() { loadPage(static_cast<int64_t>(state().items.size()), kPageSize); }

void onTapScanword(int64_t id) {
    ScanwordItemPtr item = findItem(id);
    if (!item) return;
    if (item->isDownload()) {
        open(item);
        return;
    }
    State& s = state();
    s.downloadItem = item;
    if (s.downloader) s.downloader->download(item);
}

void onOpenScanword() {
    State& s = state();
    if (!s.downloadItem) return;
    // Looked up again by id because onShow may have rebuilt the records since the tap; if the id
    // is gone, open gets null and does nothing.
    open(findItem(s.downloadItem->getId()));
}

void onRetryDownload() {
    if (state().downloader) state().downloader->retry();
}

void onStopDownload() {
    if (state().downloader) state().downloader->stop();
}

void onTapComment(int64_t id) {
    if (auto v = view()) v->showScanwordComments(id);
}

void onTapDeleteScanword(int64_t id) {
    ScanwordItemPtr item = findItem(id);
    if (!item) return;
    if (state().downloader) state().downloader->remove(item);
}

void onCloseRemoveScanwordMessage() { ConfigManager::setRemoveHint(1); }

const std::vector<ScanwordItemPtr>& items() { return state().items; }
int64_t seriesId() { return state().seriesId; }
bool isDownloading() { return state().downloader && state().downloader->isDownloading(); }
bool isUnpacking() { return state().downloader && state().downloader->isUnpacking(); }

}  // namespace SeriesPresenter
