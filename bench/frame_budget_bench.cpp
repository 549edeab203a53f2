// What a frame costs when nothing or little changes, and how much memory the
// pictures take: a still stage with a per-frame listener (draws per second),
// the change check over 2,500 objects, the 20,000-puzzle feed scrolled from top
// to end with a cover of its own per puzzle (frame times, peak memory), and 25
// large clue pictures on one screen (peak memory). Peak memory is the whole
// process's: run one memory benchmark per process (--benchmark_filter).
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <cairo.h>

#include "Model/ScanwordList/Filters.h"
#include "Overlay/wait.h"
#include "Presenter/Home/HomePresenter.h"
#include "SQLiteHelper.h"
#include "Screens/home.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/PictureCache.h"
#include "engine/display/Text.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;
using namespace engine;
using namespace engine::display;

namespace {

// Linux reports ru_maxrss in KiB, so dividing by 1024 gives MiB. The value never falls during the
// life of the process.
double peakResidentMiB() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

// The current resident size, which can fall again, unlike the peak. The second number in statm
// counts resident pages, taken as 4096 bytes each: 25,600 pages are 100 MiB. Gives 0 when the file
// can't be opened or parsed.
double residentMiB() {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// One rectangle and one per-frame listener that changes nothing, a frame each
// 1/60 s through the window's gate: how many frames a second are drawn.
void BM_StillStageWithListener(benchmark::State& state) {
    Runtime::reset(true);
    newRect(nullptr, 160, 284, 100, 100)->setFillColor(0.2, 0.4, 0.6);
    // Its address serves as the key of the listener, so it has to live as long as the loop.
    int key = 0;
    runtime().addEnterFrame(&key, [](double) {});
    render::SurfacePtr target = render::renderToSurface(320, 569);
    render::FrameGate gate;
    int64_t drawn = 0, frames = 0;
    for (auto _ : state) {
        runtime().advance(runtime().frameIntervalMs());
        ++frames;
        // The gate is told about a draw only after it has happened; frames without a change skip
        // the rendering and count in frames alone.
        if (gate.needsDraw()) {
            render::renderInto(target.get());
            gate.drawn();
            ++drawn;
        }
    }
    // Scales the share of drawn frames to 60 a second: 1 draw in 600 frames gives 0.1. The figure
    // for a still stage thus shrinks as more iterations are run.
    state.counters["drawnPerSecond"] = frames ? 60.0 * static_cast<double>(drawn) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_StillStageWithListener)->Unit(benchmark::kMicrosecond);

// 2,500 objects in groups of 50 (2,000 rectangles, 500 texts), standing still:
// the cost of asking the gate whether to draw.
void BM_ChangeCheck2500(benchmark::State& state) {
    Runtime::reset(true);
    const char* words[] = {"Загрузка", "Сканворд", "Подсказка", "Ответ", "Тарвель"};
    auto root = newGroup();
    // The groups form 5 columns and 10 rows, 60 by 50 units apart, which covers 300 by 500 of the
    // 320 by 569 stage.
    for (int g = 0; g < 50; ++g) {
        auto group = newGroup(root);
        group->x = (g % 5) * 60;
        group->y = (g / 5) * 50;
        // The multipliers scatter the rectangles without random numbers, so each run checks the
        // same scene. 37 shares no factor with 60, so all 40 get different x values.
        for (int i = 0; i < 40; ++i) {
            auto r = newRect(group, (i * 37) % 60, (i * 53) % 50, 12 + i % 20, 8 + i % 15);
            r->setFillColor((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 0.8);
        }
        for (int i = 0; i < 10; ++i) {
            TextOptions o;
            o.text = words[(g + i) % 5];
            o.x = (i * 61) % 60;
            o.y = (i * 29) % 50;
            o.fontSize = 10 + i % 12;
            newText(group, o)->setFillColor(0, 0, 0);
        }
    }
    render::SurfacePtr target = render::renderToSurface(320, 569);
    render::FrameGate gate;
    // Starts the gate from a state that counts as drawn, so the loop measures the check on an
    // unchanged scene and not the first draw.
    gate.drawn();
    int64_t draws = 0;
    for (auto _ : state) {
        bool need = gate.needsDraw();
        benchmark::DoNotOptimize(need);
        // A reported change is acknowledged at once, so one change isn't counted again in the next
        // iteration. Any count above 0 means the gate saw a change although nothing was moved.
        if (need) {
            gate.drawn();
            ++draws;
        }
    }
    state.counters["draws"] = static_cast<double>(draws);
}
BENCHMARK(BM_ChangeCheck2500)->Unit(benchmark::kMicrosecond);

constexpr int kPuzzles = 20000;

// Every puzzle names its own cover, c1.png to c20000.png, and none is deleted, so the feed has to
// pass through all 20,000 pictures. The tables must not exist yet.
void makeCatalogue() {
    const std::string docs = system::baseDirPath(system::BaseDir::Documents);
    fs::create_directories(docs);
    auto& db = catalog();
    db.open(docs + "/catalog.db");
    SQLiteHelper::execQuery(db,
                            "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, cover TEXT,"
                            " series_id INTEGER, status INTEGER DEFAULT 0, mark REAL DEFAULT 0, solving_time INTEGER"
                            " DEFAULT 0, solving_start INTEGER DEFAULT 0, percent INTEGER DEFAULT 0, is_sync INTEGER,"
                            " words_ids TEXT DEFAULT '', comments_count INTEGER DEFAULT 0, is_deleted INTEGER DEFAULT 0);"
                            "CREATE TABLE series (id INTEGER PRIMARY KEY, name TEXT, is_loaded INTEGER, source TEXT);");
    SQLiteHelper::execQuery(db, "BEGIN");
    for (int i = 1; i <= kPuzzles; ++i) {
        // Multiples of 7 are finished; other multiples of 5 get 1 to 99, such as 11 for puzzle 10;
        // the rest are untouched.
        Value percent = i % 7 == 0 ? Value(100) : i % 5 == 0 ? Value(i % 99 + 1) : Value(0);
        SQLiteHelper::execQuery(db,
                                "INSERT INTO scanword (id, name, path, cover, series_id, percent, is_deleted)"
                                " VALUES (?, ?, ?, ?, ?, ?, 0)",
                                {i, "Сканворд " + std::to_string(i), "s/" + std::to_string(i) + "/",
                                 "c" + std::to_string(i) + ".png", i / 30 + 1, percent});
    }
    SQLiteHelper::execQuery(db, "COMMIT");
    Model::ScanwordList::ensureIndexes();
}

// Draws a coloured picture with a white block, 80% of its width and 40% of its height. seed only
// chooses the colour, so equal seeds and sizes give equal pictures. Flat areas keep the PNG small
// even at a large size.
void writePng(const std::string& path, int w, int h, int seed) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_set_source_rgb(cr, (seed % 7) / 7.0, (seed % 5) / 5.0, (seed % 3) / 3.0);
    cairo_paint(cr);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_rectangle(cr, w / 10.0, h / 10.0, w * 0.8, h * 0.4);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
}

// A cover file per puzzle: copies of a few drawn ones, each decoded on its own.
void makeCovers() {
    const std::string dir = system::pathForFile("covers", system::BaseDir::Caches);
    fs::create_directories(dir);
    constexpr int kDrawn = 12;
    // The drawn files must come first, as the copies are made from them. Puzzle 13 gets a copy of
    // drawn1.png, since 13 % 12 is 1. copy_file throws when its target exists, so the folder must
    // not hold earlier covers.
    for (int i = 0; i < kDrawn; ++i) writePng(dir + "/drawn" + std::to_string(i) + ".png", 300, 400, i);
    for (int i = 1; i <= kPuzzles; ++i)
        fs::copy_file(dir + "/drawn" + std::to_string(i % kDrawn) + ".png", dir + "/c" + std::to_string(i) + ".png");
}

// Scrolls the feed until it stops moving and records the time of every frame, for percentiles as
// well as the worst case. Creating the catalogue and 20,000 cover files is kept out of the timing.
void BM_FeedScrollOwnCovers(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        testing::Harness h;
        Const::resetSettings();
        Const::SERVER_PATH = "";
        makeCatalogue();
        makeCovers();
        Overlay::wait::registerScene();
        Screens::home::registerScene();
        scene::gotoScene(Screens::home::kSceneName);
        h.advance(100);
        auto list = Screens::home::list();
        auto target = render::renderToSurface(720, 1280);
        setPictureWorkPerFrame(4);  // as the window does
        // Read after the setup, so the difference to rss_end_MiB shows what the scrolling itself
        // added.
        const double startMiB = residentMiB();
        state.ResumeTiming();

        using clock = std::chrono::steady_clock;
        std::vector<double> times;
        double y = 0;
        int still = 0;
        // Ends after 30 frames in a row without progress; the 40,000 limit stops a feed that never
        // comes to rest.
        for (int f = 0; f < 40000 && still < 30; ++f) {
            const auto t0 = clock::now();
            y -= 60;  // a fast flick, every frame
            auto sv = list->scrollView();
            widget::ScrollToOptions o;
            o.y = y;
            o.time = 0;
            sv->scrollToPosition(o);
            // The distance still to scroll: the position is negative, so it falls towards 0 at the
            // end of the loaded rows. Below 100 the next page is requested, provided the list
            // accepts an update.
            const double distance = std::abs(sv->getScrollHeight() - sv->viewHeight() + sv->getContentPosition().second);
            if (distance < 100 && list->isUpdateView()) HomePresenter::onReachBottom();
            const double before = y;
            y = sv->getContentPosition().second;
            // before is the position asked for, y the one reached. Asking for -5060 and getting
            // -5000 means the view was held and counts; any frame that moves as asked sets the
            // count back to 0, so a pause before a new page doesn't end the run. The margin of 1
            // ignores rounding.
            still = y > before + 1 ? still + 1 : 0;  // held at the end
            h.advance(1000.0 / 60);
            render::renderInto(target.get());
            // Covers the scroll step, a page request, the advance and the drawing of this frame.
            times.push_back(std::chrono::duration<double, std::milli>(clock::now() - t0).count());
        }
        std::vector<double> sorted = times;
        std::sort(sorted.begin(), sorted.end());
        const size_t n = sorted.size();
        const auto over = std::count_if(times.begin(), times.end(), [](double t) { return t > 20; });
        state.counters["frames"] = static_cast<double>(n);
        // The index is rounded down: with 1000 frames it is 950. It stays below n for any n above
        // 0, and the test keeps an empty list from being read.
        state.counters["frame_p95_ms"] = n ? sorted[n * 95 / 100] : 0;
        state.counters["frame_worst_ms"] = n ? sorted.back() : 0;
        // A frame at 60 a second lasts 16.7 ms, so this counts the ones that clearly overran it.
        state.counters["over20ms_pct"] = n ? 100.0 * static_cast<double>(over) / static_cast<double>(n) : 0;
        state.counters["tiles"] = static_cast<double>(list->getScanwordItems().size());
        state.counters["rss_start_MiB"] = startMiB;
        state.counters["rss_end_MiB"] = residentMiB();
        state.counters["rss_peak_MiB"] = peakResidentMiB();
    }
}
BENCHMARK(BM_FeedScrollOwnCovers)->Unit(benchmark::kMillisecond)->Iterations(1);

// 25 clue pictures of 4096 x 4096 (a few KB each as PNG) in the cells of a
// 5 x 5 block, drawn for a second of frames.
void BM_LargeCluePictures(benchmark::State& state) {
    // Timing covers the 60 frames alone, including any picture loading that falls into them. The
    // files are small on disk, but at 4 bytes a pixel one picture of 4096 x 4096 takes 64 MiB when
    // fully decoded, and 25 would take 1600 MiB; the memory counters show how much of that is
    // really used.
    for (auto _ : state) {
        state.PauseTiming();
        testing::Harness h;
        const std::string dir = system::baseDirPath(system::BaseDir::Documents);
        fs::create_directories(dir);
        writePng(dir + "/big0.png", 4096, 4096, 3);
        // Only one picture is drawn; the copies give every cell a file name of its own.
        for (int i = 1; i < 25; ++i) fs::copy_file(dir + "/big0.png", dir + "/big" + std::to_string(i) + ".png");
        auto grid = newGroup();
        for (int i = 0; i < 25; ++i) {
            auto cell = newRect(grid, 40 + (i % 5) * 60, 100 + (i / 5) * 60, 56, 56);
            cell->fill = imagePaint("big" + std::to_string(i) + ".png", system::BaseDir::Documents);
        }
        auto target = render::renderToSurface(720, 1280);
        state.ResumeTiming();
        for (int f = 0; f < 60; ++f) {
            grid->x = f % 2;  // a moving grid draws every frame
            h.advance(1000.0 / 60);
            render::renderInto(target.get());
        }
        state.counters["rss_end_MiB"] = residentMiB();
        // The peak includes everything the process did before, such as drawing the first 4096 x
        // 4096 picture, which alone needs a 64 MiB surface.
        state.counters["rss_peak_MiB"] = peakResidentMiB();
    }
}
BENCHMARK(BM_LargeCluePictures)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
