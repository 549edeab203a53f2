// One frame of a generated 12 x 16 puzzle with text and picture clues on a
// 720 x 1280 target, at the scale that fits the grid on screen and at 4 times it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ParserDataJson.h"
#include "View/Scanword/Grid/ViewGrid.h"
#include "View/Scanword/Grid/ZoomGridBordersController.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/render/Renderer.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace {

namespace d = engine::display;
constexpr int kCols = 12;
constexpr int kRows = 16;

// Every row: a clue in column 1 whose answer runs right over the row; every
// fourth row's clue is a picture.
std::string generate() {
    std::string json = "[";
    for (int y = 0; y < kRows; ++y) {
        // Rows 1, 5, 9 and 13 get pictures. writePictures steps through the same rows, so a change
        // here needs the same change there, or clues will name files that don't exist.
        const bool picture = y % 4 == 1;
        std::string answer;
        for (int x = 1; x < kCols; ++x) answer += "А";
        // Row 1 starts as 2,"pic1.jpg",0,1,1,1: its id, its clue, the clue's cell at 0,1 and the
        // answer's first cell at 1,1.
        json += (y ? "," : "") + std::string("[") + std::to_string(y + 1) + ",\"" +
                (picture ? "pic" + std::to_string(y) + ".jpg" : "Длинный вопрос номер " + std::to_string(y + 1)) +
                "\",0," + std::to_string(y) + ",1,1,\"" + answer + "\",1," + std::to_string(y) + ",\"h\",2]";
        for (int x = 1; x < kCols; ++x)
            json += ",[null,\"\"," + std::to_string(x) + "," + std::to_string(y) + "]";
    }
    return json + "]";
}

void writePictures() {
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Documents)) / "bench";
    fs::create_directories(dir);
    std::vector<unsigned char> px(static_cast<size_t>(200 * 200 * 4));
    // i counts bytes, so i / 4 is the pixel and i / 800 the row, a row being 200 pixels of 4
    // bytes. Byte 2408 is pixel 602, at column 2 of row 3.
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = static_cast<unsigned char>(i / 4 % 200);
        px[i + 1] = static_cast<unsigned char>(i / 800 % 200);
        px[i + 2] = 120;
        px[i + 3] = 255;
    }
    auto bmp = d::Bitmap::fromRgba(px.data(), 200, 200);
    for (int y = 1; y < kRows; y += 4) d::writeImageFile(*bmp, (dir / ("pic" + std::to_string(y) + ".jpg")).string());
}

void BM_GridFrame(benchmark::State& state) {
    engine::testing::Harness h;
    // Comes after the harness, since the pictures go to the Documents directory in force at that
    // moment, and before the view that shows them is built.
    writePictures();
    // The base path "bench/" is the folder the pictures were written to, so the file names in the
    // clues lead there.
    auto parsed = app::model::ParserDataJson::parseText(generate(), "bench/", "bench/data.json");
    auto grid = app::model::GridCreator::create(parsed.descriptors, app::model::CellBuilders::plain());
    auto view = View::Scanword::Grid::ViewGrid::create(*grid, [](auto&) { return false; }, d::newGroup());
    namespace B = View::Scanword::Grid::ZoomGridBordersController;
    B::activateZoom(view->getView(), [](const Zoom::ZoomTouchEvent&) { return true; },
                    {d::screen().contentWidth, d::screen().contentHeight});
    auto& g = *view->getView();
    // Both scales grow by the same factor from the one set so far, so Arg 4 shows the grid four
    // times as large without distorting it.
    g.xScale = g.yScale = g.xScale * static_cast<double>(state.range(0));
    // Set only after the scaling, so the borders are put in place with the grid at its final size.
    B::setZoomBorder(view->getView(), B::Borders{52.0, 0.0, {}, {}});
    // Centres on cell 6, 8, the middle of the puzzle, so that at 4x the target is filled with
    // cells and not with empty margin.
    view->moveGrid(kCols / 2, kRows / 2);
    // Lets any movement end before timing, so each iteration draws the same frame.
    h.advance(300);
    engine::render::SurfacePtr target = engine::render::renderToSurface(720, 1280);  // lays the texts out once
    for (auto _ : state) {
        engine::render::renderInto(target.get());
        benchmark::ClobberMemory();
    }
    // Counts the direct children of the grid's group, without the objects nested inside them.
    state.counters["objects"] = g.numChildren();
}
BENCHMARK(BM_GridFrame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
