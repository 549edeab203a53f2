#pragma once
// The catalogue by issue: "Screens.series" lists every issue, highest id
// first; a row opens "Screens.content", that puzzles as a grid of
// tiles which SeriesPresenter drives. Nothing else in the app goes to them.
#include <memory>

#include "View/ScanwordList/ListScanwordsManager.h"

namespace Screens::series {

inline constexpr const char* kListScene = "Screens.series";
inline constexpr const char* kContentScene = "Screens.content";

// Registers both scenes; safe to call again.
void registerScenes();

// The tile list of the built issue scene, nullptr when none is built.
std::shared_ptr<View::ScanwordList::ListScanwordsManager> list();

}  // namespace Screens::series
