// The play keyboard: drawing it, one key touch through the keyboard and its
// key mapping into the input engine of the largest demo puzzle, and the frame
// after it with the grid and the keyboard on a 720 x 1280 target; filling a
// tab of the list of clues.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManager.h"
#include "Model/Scanword/ParserDataJson.h"
#include "View/Scanword/Grid/ViewGrid.h"
#include "View/Scanword/Grid/ZoomGridBordersController.h"
#include "View/Scanword/PlayKeyboard.h"
#include "View/Scanword/SceneQuestionsList.h"
#include "Scenes.h"
#include "engine/scene/Scene.h"
#include "engine/data/Zip.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace {

namespace fs = std::filesystem;
namespace d = engine::display;

// The demo puzzle with the most clues, unpacked into documents; "" without content.
std::string largestDemoPuzzle() {
    // Without this variable the result is empty, which Play takes as having no content.
    const char* content = std::getenv("TARVEL_CONTENT_DIR");
    if (!content) return "";
    const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    std::string best;
    size_t bestClues = 0;
    for (const auto& e : fs::directory_iterator(fs::path(content) / "scanword" / "4")) {
        // Issues alone are unpacked; the catalogue archive lies in the same folder and holds no
        // puzzle to measure.
        if (e.path().extension() != ".zip" || e.path().filename() == "catalog.zip") continue;
        engine::data::extract(e.path().string(), docs.string());
    }
    // Walks the documents only after all issues are unpacked, so puzzles of every issue are
    // compared.
    for (const auto& e : fs::recursive_directory_iterator(docs)) {
        if (e.path().filename() != "data.json") continue;
        std::ifstream in(e.path());
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The folder is relative to the documents and ends in a slash: issue_3/25/data.json gives
        // "issue_3/25/".
        const std::string folder = fs::relative(e.path().parent_path(), docs).string() + "/";
        auto parsed = app::model::ParserDataJson::parseText(text, folder, folder + "data.json");
        auto grid = app::model::GridCreator::create(parsed.descriptors, app::model::CellBuilders::plain());
        // The comparison is strict, so the first of several equally large puzzles stays, and one
        // without clues is not chosen.
        if (grid->getQuestionsList().size() > bestClues) {
            bestClues = grid->getQuestionsList().size();
            // Text and folder travel in one string. The folder comes last, so the last newline
            // separates them even when the JSON has newlines of its own.
            best = text + "\n" + folder;
        }
    }
    return best;
}

// Sets up keyboard, engine and view for one benchmark. Members are destroyed in reverse order: the
// view and the manager go before the grid they were made from, and the harness goes last. The
// callbacks capture this, so a Play must stay where it was constructed.
struct Play {
    engine::testing::Harness h;
    engine::Array descriptors;
    std::unique_ptr<app::model::GridCreator> grid;
    std::unique_ptr<app::model::GridManager> manager;
    std::shared_ptr<View::Scanword::Grid::ViewGrid> view;
    bool ok = false;
    Play() {
        onScreenKeyboard::load();
        d::touch::setMultitouch(true);
        const std::string found = largestDemoPuzzle();
        // Returns with ok still false and with grid, manager and view null; they may be used only
        // after ok has been checked.
        if (found.empty()) return;
        // Undoes the packing in largestDemoPuzzle(): the JSON is before the last newline, the
        // folder after it.
        const auto cut = found.rfind('\n');
        const std::string folder = found.substr(cut + 1);
        auto parsed = app::model::ParserDataJson::parseText(found.substr(0, cut), folder, folder + "data.json");
        // Moved into a member because parsed ends with this constructor, while the grid built from
        // it lives on.
        descriptors = std::move(parsed.descriptors);
        grid = app::model::GridCreator::create(descriptors, app::model::CellBuilders::plain());
        view = View::Scanword::Grid::ViewGrid::create(*grid, [](auto&) { return false; }, d::newGroup());
        View::Scanword::Grid::ZoomGridBordersController::activateZoom(
            view->getView(), [](const Zoom::ZoomTouchEvent&) { return true; },
            {d::screen().contentWidth, d::screen().contentHeight});
        // The way back from engine to screen: the manager reports each change as an event, and two
        // event types are passed on to the view's cells. Other types are ignored here.
        manager = app::model::GridManager::create(grid.get(), [this](const app::model::GridManagerEvent& e) {
            if (e.type == "changeState") view->changeStateCell(e.x, e.y, e.state);
            if (e.type == "changeTextCell") view->setTextCell(e.x, e.y, e.text);
        });
        // The way in: a touch on a key becomes a KeyboardEvent, which goes straight to the manager
        // without a scene or presenter between them.
        View::Scanword::PlayKeyboard::createKeyboard({1, 1, 32, 14}, {}, [this](const app::model::KeyboardEvent& e) {
            manager->insertLetter(e);
        });
        keyboard()->show();
        // Lets the harness run on after show(), before at() reads any key positions.
        h.advance(200);
        ok = true;
    }
    // Answers the middle of a key, the point to touch: bounds from 10 to 50 give 30. The key must
    // exist, as the result of findKey() is used unchecked.
    std::pair<double, double> at(const std::string& k) {
        auto b = keyboard()->findKey(k)->group->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
};

void BM_DrawKeyBoard(benchmark::State& state) {
    Play p;
    for (auto _ : state) keyboard()->drawKeyBoard();
}
BENCHMARK(BM_DrawKeyBoard)->Unit(benchmark::kMillisecond);

void BM_KeyTouch(benchmark::State& state) {
    Play p;
    if (!p.ok) return state.SkipWithError("no demo content");
    // The cursor must be on an open letter before the loop, so that the keys have a cell to act
    // on.
    auto* first = p.grid->getQuestionsList()[1]->getFirstUnlockLetter();
    p.manager->tapCell(first->getX(), first->getY());
    // Looked up once before the loop, so that finding the keys is not part of the measured time.
    auto [lx, ly] = p.at("А");
    auto [dx, dy] = p.at("DELETE");
    for (auto _ : state) {
        // A touch is a "began" and an "ended" at the same point. DELETE follows the letter so that
        // typed letters do not pile up over the iterations.
        d::touch::inject("began", lx, ly, 1);
        d::touch::inject("ended", lx, ly, 1);
        d::touch::inject("began", dx, dy, 1);
        d::touch::inject("ended", dx, dy, 1);
    }
    state.SetItemsProcessed(state.iterations() * 2);  // two key touches per iteration
}
BENCHMARK(BM_KeyTouch)->Unit(benchmark::kMicrosecond);

void BM_FrameAfterKey(benchmark::State& state) {
    Play p;
    if (!p.ok) return state.SkipWithError("no demo content");
    auto target = engine::render::renderToSurface(720, 1280);
    auto [lx, ly] = p.at("О");
    for (auto _ : state) {
        // The key touch is timed together with the frame, so the result covers both the input and
        // the drawing it causes.
        d::touch::inject("began", lx, ly, 1);
        d::touch::inject("ended", lx, ly, 1);
        engine::render::renderInto(target.get());
        // Makes the compiler treat the drawn pixels as used, so that their writes are kept.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FrameAfterKey)->Unit(benchmark::kMillisecond);

// Filling the unsolved tab of the list of clues with every clue of the puzzle.
void BM_FillTab(benchmark::State& state) {
    Play p;
    if (!p.ok) return state.SkipWithError("no demo content");
    // Scenes have to be registered before gotoScene() can find one by its name.
    app::registerScenes();
    engine::scene::gotoScene(View::Scanword::SceneQuestionsList::kSceneName);
    p.h.advance(50);
    auto scene = View::Scanword::SceneQuestionsList::current();
    if (!scene) return state.SkipWithError("no list scene");
    // Hands the scene the grid built by Play, which the tab is then filled from.
    scene->showScanword(*p.grid, "scanword");
    for (auto _ : state) scene->onTab(1);
    state.counters["rows"] = static_cast<double>(p.grid->getQuestionsList().size());
}
BENCHMARK(BM_FillTab)->Unit(benchmark::kMillisecond);

}  // namespace
