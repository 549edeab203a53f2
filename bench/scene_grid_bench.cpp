// One frame of the whole grid play scene (header, menu bar and grid) over a
// generated 12 x 16 puzzle on a 720 x 1280 target, at the fit scale and at 4x.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Model/Scanword/SaveManager.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "Presenter/ScanwordPresenter.h"
#include "SQLiteHelper.h"
#include "Scenes.h"
#include "View/Scanword/SceneGrid.h"
#include "engine/display/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace {

namespace fs = std::filesystem;
using engine::Value;
constexpr int kCols = 12;
constexpr int kRows = 16;

// Builds the puzzle as a JSON array in which each row has one clue in column 0 and eleven plain
// cells after it, 192 entries in all.
std::string generate() {
    std::string json = "[";
    for (int y = 0; y < kRows; ++y) {
        std::string answer;
        // The answer has 11 letters because the clue takes one of the 12 columns. The letter is
        // appended as a string since it is longer than one char in UTF-8.
        for (int x = 1; x < kCols; ++x) answer += "А";
        // Row y = 2 starts with id 3, the clue cell at 0,2 and the answer's first cell at 1,2. Ids
        // start at 1 while rows start at 0.
        json += (y ? "," : "") + std::string("[") + std::to_string(y + 1) + ",\"Длинный вопрос номер " +
                std::to_string(y + 1) + "\",0," + std::to_string(y) + ",1,1,\"" + answer + "\",1," +
                std::to_string(y) + ",\"h\",2]";
        for (int x = 1; x < kCols; ++x) json += ",[null,\"\"," + std::to_string(x) + "," + std::to_string(y) + "]";
    }
    return json + "]";
}

void BM_SceneGridFrame(benchmark::State& state) {
    engine::testing::Harness h;
    const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    fs::create_directories(docs / "bench");
    std::ofstream(docs / "bench/data.json") << generate();
    catalog().open((docs / "catalog.db").string());
    SQLiteHelper::execQuery(catalog(),
                            "CREATE TABLE scanword (id INTEGER PRIMARY KEY, name TEXT, path TEXT, percent INTEGER "
                            "DEFAULT 0, words_ids TEXT DEFAULT '', solving_time INTEGER DEFAULT 0, solving_start "
                            "INTEGER DEFAULT 0, is_sync INTEGER)");
    // The id and path must agree with the scene parameters below and with the folder that
    // data.json was written to.
    SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword (id, name, path) VALUES (1, 'bench', 'bench/')");
    ConfigManager::load();
    app::registerScenes();
    engine::scene::Options o;
    o.params = Value::object({{"scanword_id", 1}, {"pathToScanword", "bench/"}});
    engine::scene::gotoScene(View::Scanword::SceneGrid::kSceneName, o);
    // Gives the scene a second of harness time to load before its parts are read.
    h.advance(1000);
    auto parts = View::Scanword::SceneGrid::parts();
    if (!parts.grid) {
        state.SkipWithError("the scene did not load its puzzle");
        return;
    }
    auto& g = *parts.grid->getView();
    // Multiplies the scale the scene chose for itself, so Arg 1 leaves the fit as it is and Arg 4
    // turns a fit of 0.5 into 2.
    g.xScale = g.yScale = g.xScale * static_cast<double>(state.range(0));
    // Follows the scale change, and comes before the move, so that the move meets borders brought
    // up to date for the new size.
    parts.view->updateZoomBorders();
    parts.grid->moveGrid(kCols / 2, kRows / 2);
    // Lets movement started by moveGrid settle, so the timed frames all show the same still
    // picture.
    h.advance(300);
    engine::render::SurfacePtr target = engine::render::renderToSurface(720, 1280);
    for (auto _ : state) {
        engine::render::renderInto(target.get());
        benchmark::ClobberMemory();
    }
    // Runs while the harness is still alive, as h is destroyed only when the function returns.
    ScanwordPresenter::reset();
}
BENCHMARK(BM_SceneGridFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
