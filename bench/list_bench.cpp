// The list of clues of the largest demo puzzle, opened through the real start
// and the real play presenter: one key touch through keyboard, scene and
// presenter; the frame after it; drawing the keyboard; filling a tab.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ParserDataJson.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Overlay/dataLoading.h"
#include "Presenter/ScanwordPresenter.h"
#include "Scenes.h"
#include "View/Scanword/SceneQuestionsList.h"
#include "backEvent.h"
#include "const.h"
#include "engine/data/Zip.h"
#include "engine/display/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "main.h"
#include "onScreenKeyboard.h"

namespace fs = std::filesystem;
namespace d = engine::display;
namespace SQL = View::Scanword::SceneQuestionsList;

namespace {

// What the benchmarks here share: the harness the application runs in, the opened list, and the
// reason if opening failed. The list is declared after the harness and so is released before it.
struct Opened {
    std::unique_ptr<engine::testing::Harness> h;
    std::shared_ptr<SQL::Scene> list;
    // Empty when the list is open. Each benchmark checks it before touching list, which may be
    // null otherwise.
    std::string error;
};

// Unpacks the demo issues and answers the folder of the puzzle with the most clues.
std::string largestPuzzle() {
    const char* content = std::getenv("TARVEL_CONTENT_DIR");
    if (!content) return "";
    const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    // All issues are unpacked before the search below, so that it sees each puzzle in the
    // documents.
    for (const auto& e : fs::directory_iterator(fs::path(content) / "scanword" / "4"))
        if (e.path().extension() == ".zip" && e.path().filename() != "catalog.zip")
            engine::data::extract(e.path().string(), docs.string());
    std::string best;
    size_t most = 0;
    for (const auto& e : fs::recursive_directory_iterator(docs)) {
        if (e.path().filename() != "data.json") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The trailing slash matters: this string is also the key for looking up the puzzle in the
        // catalogue.
        const std::string folder = fs::relative(e.path().parent_path(), docs).string() + "/";
        auto parsed = app::model::ParserDataJson::parseText(text, folder, folder + "data.json");
        auto grid = app::model::GridCreator::create(parsed.descriptors, app::model::CellBuilders::plain());
        if (grid->getQuestionsList().size() > most) {
            most = grid->getQuestionsList().size();
            // The folder alone is enough here, because the list scene is opened by path and the
            // text is not needed again.
            best = folder;
        }
    }
    return best;
}

Opened& opened() {
    // The lambda runs on the first call only, so the slow start is paid once. The benchmarks
    // therefore share one running application, and what one leaves behind, such as the cursor, is
    // met by the next.
    static Opened o = [] {
        Opened r;
        r.h = std::make_unique<engine::testing::Harness>();
        Const::resetSettings();
        app::registerScenes();
        engine::scene::Handlers home;
        // This home scene has just a show handler, which registers with the back stack before the
        // scene appears. It serves as the point where the start counts as finished.
        home.show = [](engine::scene::Scene&, const engine::scene::SceneEvent& e) {
            if (e.phase == "will") backEvent::addToStack();
        };
        engine::scene::registerScene(Overlay::dataLoading::kHomeScene, home);
        app::main();
        // Runs the application until the home scene is reached; runUntil() answers false when the
        // limit passes first.
        if (!r.h->runUntil([&] { return r.h->currentScene() == Overlay::dataLoading::kHomeScene; }, 120000)) {
            r.error = "the start did not end";
            return r;
        }
        const std::string folder = largestPuzzle();
        // Needs the finished start, because the row comes from the catalogue. The row supplies the
        // id that the scene takes along with the path.
        const engine::Value row = ScanwordStorage::getScanwordDataByScanwordPath(folder);
        // Covers both cases: no content, which gives an empty folder, and a puzzle that was
        // unpacked but has no row.
        if (folder.empty() || !row.isObject()) {
            r.error = "no demo puzzle in the catalogue";
            return r;
        }
        engine::scene::Options so;
        so.params = engine::Value::object({{"scanword_id", row.get("id").asInt()}, {"pathToScanword", folder}});
        engine::scene::gotoScene(SQL::kSceneName, so);
        // The result is not looked at here; a scene that did not open in time is caught by the
        // test of the list below.
        r.h->runUntil([&] { return r.h->currentScene() == SQL::kSceneName; }, 5000);
        r.list = SQL::current();
        if (!r.list || ScanwordPresenter::isLoadFailed()) r.error = "the list did not open";
        return r;
    }();
    return o;
}

// Middle of the object's bounds, used as the touch point: 100 to 140 gives 120.
std::pair<double, double> centreOf(const d::DisplayObject& obj) {
    auto b = obj.contentBounds();
    return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
}

// Puts the cursor on the first open letter of the first unsolved clue.
void cursorOnFirstRow(Opened& o) {
    // Takes the grid from the presenter rather than parsing a new one, because the boxes of the
    // list are matched below by the address of their clue.
    auto* grid = ScanwordPresenter::gridManager()->getGridData();
    for (auto* q : grid->getQuestionsList()) {
        // A locked clue is skipped, as the cursor needs a letter that can still be typed.
        if (q->isLock()) continue;
        auto* l = q->getFirstUnlockLetter();
        // A cell can have several boxes, one for each clue that crosses it. The box belonging to q
        // is tapped, so that the cursor lands in that clue's row.
        for (const auto& b : o.list->entryAt(l->getX(), l->getY())->boxes)
            if (b->getQuestionData() == q) {
                o.h->tap(b->getView());
                o.h->advance(150);
                // Ends at the first match. If a clue has no box of its own at that cell, the
                // search goes on with the next clue.
                return;
            }
    }
}

void BM_ListKeyTouch(benchmark::State& state) {
    auto& o = opened();
    if (!o.error.empty()) return state.SkipWithError(o.error.c_str());
    cursorOnFirstRow(o);
    // Key positions are read once, outside the timed loop.
    auto [lx, ly] = centreOf(*keyboard()->findKey("А")->group);
    auto [dx, dy] = centreOf(*keyboard()->findKey(onScreenKeyboard::DELETE)->group);
    for (auto _ : state) {
        d::touch::inject("began", lx, ly, 1);
        d::touch::inject("ended", lx, ly, 1);
        // Takes the letter back, so that the list does not fill up while the loop runs.
        d::touch::inject("began", dx, dy, 1);
        d::touch::inject("ended", dx, dy, 1);
    }
    state.SetItemsProcessed(state.iterations() * 2);  // two key touches per iteration
}
BENCHMARK(BM_ListKeyTouch)->Unit(benchmark::kMicrosecond);

void BM_ListFrameAfterKey(benchmark::State& state) {
    auto& o = opened();
    if (!o.error.empty()) return state.SkipWithError(o.error.c_str());
    cursorOnFirstRow(o);
    // One target serves all iterations, so its allocation is not timed.
    auto target = engine::render::renderToSurface(720, 1280);
    auto [lx, ly] = centreOf(*keyboard()->findKey("О")->group);
    auto [dx, dy] = centreOf(*keyboard()->findKey(onScreenKeyboard::DELETE)->group);
    for (auto _ : state) {
        d::touch::inject("began", lx, ly, 1);
        d::touch::inject("ended", lx, ly, 1);
        engine::render::renderInto(target.get());
        benchmark::ClobberMemory();
        // The deletion prepares the next iteration and is kept out of the time, which covers one
        // letter touch and its frame.
        state.PauseTiming();
        d::touch::inject("began", dx, dy, 1);
        d::touch::inject("ended", dx, dy, 1);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ListFrameAfterKey)->Unit(benchmark::kMillisecond);

void BM_ListDrawKeyBoard(benchmark::State& state) {
    auto& o = opened();
    if (!o.error.empty()) return state.SkipWithError(o.error.c_str());
    for (auto _ : state) keyboard()->drawKeyBoard();
    // The keyboard is shared with the other benchmarks, so it is shown again after the repeated
    // drawing.
    keyboard()->show();
}
BENCHMARK(BM_ListDrawKeyBoard)->Unit(benchmark::kMillisecond);

void BM_ListFillTab(benchmark::State& state) {
    auto& o = opened();
    if (!o.error.empty()) return state.SkipWithError(o.error.c_str());
    // Each pass fills the tab through the scene's own handler, with the puzzle the presenter
    // loaded.
    for (auto _ : state) o.list->onTab(1);
}
BENCHMARK(BM_ListFillTab)->Unit(benchmark::kMillisecond);

}  // namespace
