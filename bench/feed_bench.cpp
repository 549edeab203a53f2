// The home feed over a generated 20,000-puzzle catalogue with cached covers:
// frame time while scrolling down through the harness (the frames that add
// and evict a page included), and the page query of each filter at offsets
// 0, 10,000 and 19,970.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

#include <cairo.h>

#include "Model/ScanwordList/FilterList.h"
#include "Model/ScanwordList/Filters.h"
#include "Overlay/wait.h"
#include "Presenter/Home/HomePresenter.h"
#include "SQLiteHelper.h"
#include "Screens/home.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;
using engine::Value;

namespace {

constexpr int kPuzzles = 20000;
// Puzzles share the covers in turn: puzzle 121 uses c1.png again, so scrolling meets pictures it
// has shown before.
constexpr int kCovers = 120;

// Fills a catalogue in the Documents folder and leaves it open as the global catalog(). The tables
// must not exist there yet. Both benchmarks create their Harness before calling it.
void makeCatalogue() {
    const std::string docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    fs::create_directories(docs);
    auto& db = catalog();
    db.open(docs + "/catalog.db");
    SQLiteHelper::execQuery(db,
                            "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cover TEXT,"
                            " series_id INTEGER, status INTEGER DEFAULT 0, mark REAL DEFAULT 0, solving_time INTEGER"
                            " DEFAULT 0, solving_start INTEGER DEFAULT 0, percent INTEGER DEFAULT 0, is_sync INTEGER,"
                            " words_ids TEXT DEFAULT '', comments_count INTEGER DEFAULT 0, is_deleted INTEGER DEFAULT 0);"
                            "CREATE TABLE series (id INTEGER PRIMARY KEY, name TEXT, is_loaded INTEGER, source TEXT);");
    // A single transaction keeps 20,000 inserts from being committed one at a time.
    SQLiteHelper::execQuery(db, "BEGIN");
    // The first matching test decides: 35 gets 100 because 7 is tried before 5, 10 gets 11, 11
    // gets an empty value and 1 gets 0. The middle case stays within 1 to 99, so it never counts
    // as finished. Every 13th puzzle is marked deleted, whatever its progress.
    for (int i = 1; i <= kPuzzles; ++i) {
        // A spread of progress so every filter has rows.
        Value percent = i % 7 == 0 ? Value(100) : i % 5 == 0 ? Value(i % 99 + 1) : i % 11 == 0 ? Value() : Value(0);
        SQLiteHelper::execQuery(db,
                                "INSERT INTO scanword (id, name, path, cover, series_id, percent, is_deleted)"
                                " VALUES (?, ?, ?, ?, ?, ?, ?)",
                                {i, "Сканворд " + std::to_string(i), "s/" + std::to_string(i) + "/",
                                 "c" + std::to_string(i % kCovers) + ".png", i / 30 + 1, percent, i % 13 == 0 ? 1 : 0});
    }
    SQLiteHelper::execQuery(db, "COMMIT");
    Model::ScanwordList::ensureIndexes();
}

// Names must match the cover column written by makeCatalogue: c0.png to c119.png in the covers
// folder of Caches.
void makeCovers() {
    const std::string dir = engine::system::pathForFile("covers", engine::system::BaseDir::Caches);
    fs::create_directories(dir);
    for (int i = 0; i < kCovers; ++i) {
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 300);
        cairo_t* cr = cairo_create(s);
        cairo_set_source_rgb(cr, (i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, 30, 30, 240, 120);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_write_to_png(s, (dir + "/c" + std::to_string(i) + ".png").c_str());
        cairo_surface_destroy(s);
    }
}

// Scrolls for 600 frames and reports figures from its own clock, since the benchmark's time covers
// the whole scroll and not one frame. All setup happens while timing is paused.
void BM_FeedScroll(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        engine::testing::Harness h;
        Const::resetSettings();
        Const::SERVER_PATH = "";
        makeCatalogue();
        makeCovers();
        // Scenes have to be registered before gotoScene can find the home scene by name; the list
        // is fetched only after the scene has had 100 ms to run.
        Overlay::wait::registerScene();
        Screens::home::registerScene();
        engine::scene::gotoScene(Screens::home::kSceneName);
        h.advance(100);
        auto list = Screens::home::list();
        auto target = engine::render::renderToSurface(720, 1280);
        state.ResumeTiming();

        using clock = std::chrono::steady_clock;
        double total = 0, worst = 0, worstPage = 0, drawTotal = 0;
        int frames = 0, pages = 0;
        double y = 0;
        for (int f = 0; f < 600; ++f) {
            const auto t0 = clock::now();
            y -= 24;  // a brisk flick, every frame
            auto sv = list->scrollView();
            engine::widget::ScrollToOptions o;
            o.y = y;
            o.time = 0;
            sv->scrollToPosition(o);
            bool paged = false;
            // What is left below the view. The position is negative when scrolled down: content
            // 3000, view 500 and position -2450 leave 50, which is under 100 and asks for the next
            // page.
            const double distance = std::abs(sv->getScrollHeight() - sv->viewHeight() + sv->getContentPosition().second);
            if (distance < 100 && list->isUpdateView()) {
                HomePresenter::onReachBottom();
                paged = true;
                ++pages;
            }
            // Takes over the position the view really has, which may differ from the one asked
            // for, so the next step starts from there.
            y = sv->getContentPosition().second;
            h.advance(1000.0 / 60);
            // Splits the frame: drawing is timed from here, while the total from t0 also includes
            // scrolling, a page load and the advance.
            const auto t1 = clock::now();
            engine::render::renderInto(target.get());
            drawTotal += std::chrono::duration<double, std::milli>(clock::now() - t1).count();
            const double ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
            total += ms;
            worst = std::max(worst, ms);
            // Frames that load a page are tracked apart as well, to show whether paging causes the
            // worst frame.
            if (paged) worstPage = std::max(worstPage, ms);
            ++frames;
        }
        state.counters["frame_mean_ms"] = total / frames;
        state.counters["frame_worst_ms"] = worst;
        state.counters["draw_mean_ms"] = drawTotal / frames;
        state.counters["page_frame_worst_ms"] = worstPage;
        state.counters["pages"] = pages;
        state.counters["tiles"] = static_cast<double>(list->getScanwordItems().size());
    }
}
BENCHMARK(BM_FeedScroll)->Unit(benchmark::kMillisecond)->Iterations(1);

// Times one page of 30 rows. The first argument is an index into the filter list, the second the
// offset of the page.
void BM_FilterPage(benchmark::State& state) {
    engine::testing::Harness h;
    makeCatalogue();
    const auto& entries = Model::ScanwordList::FilterList::list();
    const auto& entry = entries[static_cast<size_t>(state.range(0))];
    const int64_t offset = state.range(1);
    state.SetLabel(entry.name + " @" + std::to_string(offset));
    for (auto _ : state) benchmark::DoNotOptimize(entry.filter(offset, 30, {}));
}
// Six filters at three offsets give 18 runs, so the filter list needs at least six entries. Offset
// 19970 plus 30 rows reaches exactly the 20,000th puzzle; a filter with fewer matches returns less
// there.
BENCHMARK(BM_FilterPage)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5}, {0, 10000, 19970}})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
