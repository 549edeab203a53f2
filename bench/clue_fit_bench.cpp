// Parsing a 12 × 16 puzzle whose 16 clues are long and building its grid
// view: the clue bound and the clue cells' font-size search. Arguments: the
// clue (0: a short one, 1: "да " repeated, 2: one word without a space) and
// its length in bytes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/ParserDataJson.h"
#include "View/Scanword/Grid/ViewGrid.h"
#include "engine/core/Value.h"
#include "engine/testing/Harness.h"

namespace {

constexpr int kCols = 12;
constexpr int kRows = 16;

std::string clue(int kind, size_t bytes) {
    std::string text;
    if (kind == 0) return "Длинный вопрос";
    while (text.size() < bytes) text += kind == 1 ? "да " : "ж";
    return text;
}

std::string generate(int kind, size_t bytes) {
    const std::string text = engine::Value(clue(kind, bytes)).dump();
    std::string json = "[";
    for (int y = 0; y < kRows; ++y) {
        std::string answer;
        for (int x = 1; x < kCols; ++x) answer += "А";
        json += (y ? "," : "") + std::string("[") + std::to_string(y + 1) + "," + text + ",0," + std::to_string(y) +
                ",1,1,\"" + answer + "\",1," + std::to_string(y) + ",\"h\",2]";
        for (int x = 1; x < kCols; ++x) json += ",[null,\"\"," + std::to_string(x) + "," + std::to_string(y) + "]";
    }
    return json + "]";
}

void BM_GridViewOfLongClues(benchmark::State& state) {
    engine::testing::Harness h;
    const std::string json = generate(static_cast<int>(state.range(0)), static_cast<size_t>(state.range(1)));
    for (auto _ : state) {
        auto parsed = app::model::ParserDataJson::parseText(json, "b/", "b/data.json");
        auto grid = app::model::GridCreator::create(parsed.descriptors, app::model::CellBuilders::plain());
        auto view = View::Scanword::Grid::ViewGrid::create(*grid, [](View::Scanword::Grid::Cells::CellTouchEvent&) {
            return false;
        });
        benchmark::DoNotOptimize(view);
    }
}
BENCHMARK(BM_GridViewOfLongClues)->Args({0, 0})->Args({1, 3000})->Args({2, 3000})->Args({1, 30000})->Args({2, 30000})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
