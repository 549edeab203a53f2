#pragma once
// The logic of one issue's grid of puzzles ("Screens.content"): pages the
// issue's puzzles through the "series" filter, 30 at a time, never evicting;
// opens a downloaded puzzle, downloads a grey one's issue, deletes a puzzle's
// files. One state per run; each create starts a new issue. It drives the
// scene only through View::Series::ISeries.
#include <cstdint>
#include <memory>
#include <vector>

#include "Presenter/Home/AdapterScanwordItem.h"
#include "View/Series/ISeries.h"
#include "engine/scene/Scene.h"

namespace SeriesPresenter {

inline constexpr int64_t kPageSize = 30;

void create(const std::shared_ptr<View::Series::ISeries>& view, int64_t seriesId);
void onShow(const engine::scene::SceneEvent& event);
void onReachBottom();
void onTapScanword(int64_t id);
void onOpenScanword();
void onRetryDownload();
void onStopDownload();
void onTapComment(int64_t id);
void onTapDeleteScanword(int64_t id);
void onCloseRemoveScanwordMessage();

// State, for tests.
const std::vector<Presenter::Home::ScanwordItemPtr>& items();
int64_t seriesId();
bool isDownloading();
bool isUnpacking();

}  // namespace SeriesPresenter
