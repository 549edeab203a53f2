// The start-up's own cost: from the entry to the home feed on the demo
// catalogue, first start (catalogue downloaded and unpacked) and later start
// (version check over the installed catalogue). The run is on the virtual
// clock, so the fixed delays of the start (the 100 ms gaps between steps and
// the catalogue step's 100 ms) cost no wall time: the wall time measured is the
// start's own work. The counter virtual_ms shows the delays the clock went
// through.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Overlay/dataLoading.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "main.h"

namespace fs = std::filesystem;

namespace {

int homeCreates = 0;

void registerHome() {
    engine::scene::Handlers home;
    home.create = [](engine::scene::Scene&, const engine::scene::SceneEvent&) { ++homeCreates; };
    engine::scene::registerScene("Screens.home", home);
}

// Runs one start to the home feed; answers the virtual time it took.
double startOnce(engine::testing::Harness& h) {
    homeCreates = 0;
    double t0 = h.now();
    app::main();
    if (!h.runUntil([] { return homeCreates > 0; }, 120000)) return -1;
    return h.now() - t0;
}

fs::path documents() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }

void BM_StartFirst(benchmark::State& state) {
    registerHome();
    double virtualMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<engine::testing::Harness>();
        Const::resetSettings();
        state.ResumeTiming();
        virtualMs = startOnce(*h);
        state.PauseTiming();
        if (virtualMs < 0) state.SkipWithError("the start did not reach the home feed");
        h.reset();
        state.ResumeTiming();
    }
    state.counters["virtual_ms"] = virtualMs;
}

void BM_StartLater(benchmark::State& state) {
    registerHome();
    // One first start leaves the catalogue that every later start finds.
    fs::path saved = fs::temp_directory_path() / ("startup-bench-" + std::to_string(::getpid()) + ".db");
    {
        engine::testing::Harness h;
        Const::resetSettings();
        if (startOnce(h) < 0) {
            state.SkipWithError("the first start did not reach the home feed");
            return;
        }
        fs::copy_file(documents() / "catalog.db", saved, fs::copy_options::overwrite_existing);
    }
    double virtualMs = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto h = std::make_unique<engine::testing::Harness>();
        Const::resetSettings();
        fs::create_directories(documents());
        fs::copy_file(saved, documents() / "catalog.db", fs::copy_options::overwrite_existing);
        state.ResumeTiming();
        virtualMs = startOnce(*h);
        state.PauseTiming();
        if (virtualMs < 0) state.SkipWithError("the start did not reach the home feed");
        h.reset();
        state.ResumeTiming();
    }
    fs::remove(saved);
    state.counters["virtual_ms"] = virtualMs;
}

}  // namespace

BENCHMARK(BM_StartFirst)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartLater)->Unit(benchmark::kMillisecond)->UseRealTime();
