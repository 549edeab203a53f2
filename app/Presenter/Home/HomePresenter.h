#pragma once
// The logic of the home feed: pages the catalogue through the active filter
// into a window of at most 90 tiles (30 rows a page), opens a downloaded
// puzzle on the grid scene or hands a grey one to the issue download, deletes
// a downloaded puzzle's files, switches and remembers the feed filter, and
// offers the daily prize wheel by the server clock. One state per run; the
// scene drives it and it drives the scene only through View::Home::IView.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/ScanwordList/FilterManager.h"
#include "Presenter/Home/AdapterScanwordItem.h"
#include "View/Home/IView.h"
#include "engine/scene/Scene.h"

namespace HomePresenter {

inline constexpr int64_t kPageSize = 30;
inline constexpr const char* kGridScene = "View.Scanword.SceneGrid";
inline constexpr const char* kVanishedText =
    "Этот сканворд исчез в неизвестном направление, но у нас много других. Попробуйте загрузить другой.";

void create(const std::shared_ptr<View::Home::IView>& view);
void onShow(const engine::scene::SceneEvent& event);
void onHide(const engine::scene::SceneEvent& event);
void tryShowWheelFortune(bool askedByUser = false);
void onReachBottom();
void onReachTop();
void removeFromTop();
void removeFromBottom();
void onTapScanword(int64_t id);
void onTapDeleteScanword(int64_t id);
void onTapComment(int64_t id);
void onRetryDownload();
void onOpenScanword();
void onStopDownload();
void onTapMenu();
void onTapRating();
void onTapFilter();
void onSelectFilter(const std::string& name);
void onCloseRemoveScanwordMessage();
// The dormant tile-information reply {isError, data}.
void onInfoScanwords(const engine::Value& reply);

struct Variables {
    std::shared_ptr<Model::ScanwordList::FilterManager> filterManager;
};
void setVariables(const Variables& variables);
Variables getVaribles();

// Reads a page and hands it to the view; answers the rows read.
engine::Array loadPage(int64_t offset, int64_t count, bool isTop);
void openScanword(const Presenter::Home::ScanwordItemPtr& item);

// State, for tests.
const std::vector<Presenter::Home::ScanwordItemPtr>& feedItems();
int64_t bottomOffset();
int64_t topOffset();
std::shared_ptr<View::Home::IView> view();

}  // namespace HomePresenter
