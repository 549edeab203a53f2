#pragma once
// The self-check mode of the entry: the start-up steps without the catalogue,
// the sample catalogue and puzzles, the suite index, then the run of the
// checks, one per launch.
#include <functional>

namespace Libs::TestLib::SelfCheck {

inline constexpr const char* kSampleCatalog = "Tests/.Sample/catalog.db";
inline constexpr const char* kSampleArchive = "Tests/.Sample/series_scanword.zip";
inline constexpr const char* kSampleArchiveFantom = "Tests/.Sample/series_fantom.zip";
inline constexpr const char* kIndex = "Tests.Index";

// What the mode needs of the app's start-up: running the start-up steps
// without the catalogue (the loading overlay's create with skipLoadBd), and
// whether they have all ended or the start has stopped.
struct StartUp {
    std::function<void()> runSteps;
    std::function<bool()> isDone;
};

void start(const StartUp& startUp);

}  // namespace Libs::TestLib::SelfCheck
