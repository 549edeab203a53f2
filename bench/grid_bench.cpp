// Parsing and building a generated 40 × 60 grid with 600 clues, and replaying
// 5,000 key events through the input engine.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManager.h"
#include "Model/Scanword/ParserDataJson.h"
#include "engine/core/Runtime.h"
#include "engine/data/Random.h"
#include "engine/data/Utf8.h"

using namespace app::model;

namespace {

// Clues and letters are generated with x and y counted from 0, so the largest x is 36 + 3 = 39 and
// the largest y is 59; tapCell() is given cells from 1 to these sizes.
constexpr int kCols = 40;
constexpr int kRows = 60;
// The 18 entries are indexed 0 to 17. Both the generator and the replay rely on this count, so a
// change here must also change the bounds in random(0, 17) and the picks 18 and 19 below.
const char* const kLetters[] = {"А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "К", "Л", "М", "Н", "О", "П", "Р", "С", "Т"};

// Even rows: a clue in column 1 and every 4th column, each with a horizontal
// answer of 3 letters. Odd rows: clues whose answers run down 1 letter into
// the next row, so letters cross. 30 even rows × 10 + 30 odd rows × 10 = 600.
std::string generate() {
    // The seed is fixed, so each run measures the same text.
    engine::data::Random rng(7);
    auto letter = [&] { return std::string(kLetters[rng.random(0, 17)]); };
    // Keeps the letters of the even rows by [y][x], because the odd rows need them again for their
    // crossings. Columns divisible by 4 hold clues and stay empty here.
    std::vector<std::vector<std::string>> right(kRows + 1, std::vector<std::string>(kCols + 1));
    std::string json = "[";
    bool first = true;
    auto add = [&](const std::string& entry) {
        json += (first ? "" : ",") + entry;
        first = false;
    };
    int num = 0;
    for (int y = 0; y < kRows; y += 2) {
        for (int x = 0; x < kCols; x += 4) {
            std::string answer;
            for (int k = 1; k <= 3; ++k) {
                right[y][x + k] = letter();
                answer += right[y][x + k];
                add("[null,\"\"," + std::to_string(x + k) + "," + std::to_string(y) + "]");
            }
            ++num;
            // The answer starts one cell to the right of its clue. In row y = 2, the clue at x = 4
            // gets number 12 (10 clues from row 0, then x = 0) and its letters lie in x = 5 to 7.
            add("[" + std::to_string(num) + ",\"Слово " + std::to_string(num) + "\"," + std::to_string(x) + "," +
                std::to_string(y) + ",1,1,\"" + answer + "\"," + std::to_string(x + 1) + "," + std::to_string(y) +
                ",\"h\",1]");
        }
    }
    // Must run after the even rows, since it reads their letters; num goes on from 300, so these
    // clues are 301 to 600.
    for (int y = 1; y < kRows; y += 2) {
        for (int x = 0; x < kCols; x += 4) {
            // Down from the letter above through (x+1, y): reuse the row above's letter.
            const std::string answer = right[y - 1][x + 1] + letter();
            // Just the lower letter needs a cell of its own; the upper one was added with the even
            // row. For x = 0, y = 1 the answer starts at (1, 0) and ends in this cell at (1, 1).
            add("[null,\"\"," + std::to_string(x + 1) + "," + std::to_string(y) + "]");
            ++num;
            add("[" + std::to_string(num) + ",\"Вниз\"," + std::to_string(x) + "," + std::to_string(y) +
                ",1,1,\"" + answer + "\"," + std::to_string(x + 1) + "," + std::to_string(y - 1) + ",\"v\",7]");
        }
    }
    return json + "]";
}

const std::string& puzzle() {
    static const std::string text = generate();
    return text;
}

void BM_ParseAndBuild(benchmark::State& state) {
    engine::Runtime::reset(true);
    for (auto _ : state) {
        auto parsed = ParserDataJson::parseText(puzzle(), "p/", "p/data.json");
        auto grid = GridCreator::create(parsed.descriptors, CellBuilders::plain());
        // A change in the generator or the parser that loses clues or cells would otherwise show
        // up as a faster time.
        if (grid->getQuestionsList().size() != 600 || grid->getCols() != kCols || grid->getRows() != kRows)
            state.SkipWithError("the generated puzzle is not 40 x 60 with 600 clues");
        benchmark::DoNotOptimize(grid->getQuestionsList().size());
    }
}
BENCHMARK(BM_ParseAndBuild)->Unit(benchmark::kMillisecond);

void BM_Replay5000Keys(benchmark::State& state) {
    engine::Runtime::reset(true);
    // Parsed once, outside the loop; each iteration builds a new grid from the same descriptors.
    auto parsed = ParserDataJson::parseText(puzzle(), "p/", "p/data.json");
    constexpr int kEvents = 5000;
    for (auto _ : state) {
        state.PauseTiming();
        auto grid = GridCreator::create(parsed.descriptors, CellBuilders::plain());
        size_t events = 0;
        // The manager gets a raw pointer to the grid, so the grid is declared first and is
        // destroyed after it.
        auto m = GridManager::create(grid.get(), [&](const GridManagerEvent&) { ++events; });
        m->setOptions(GridManagerOptions{true, true, true, false, false});
        // Seeded anew in each iteration, so that all of them replay the same taps and keys.
        engine::data::Random rng(11);
        state.ResumeTiming();
        for (int i = 0; i < kEvents; ++i) {
            // Taps at i = 0, 25, 50 and so on, 200 in all. The first comes before any key, and
            // later ones spread the typing over the grid.
            if (i % 25 == 0) m->tapCell(static_cast<int>(rng.random(1, kCols)), static_cast<int>(rng.random(1, kRows)));
            // Of the 20 equally likely picks, 0 to 17 are letters, 18 is a hint and 19 a
            // backspace: about 90%, 5% and 5% of the keys.
            const int64_t pick = rng.random(0, 19);
            if (pick == 18) {
                m->insertLetter(KeyboardEvent::hint());
            } else if (pick == 19) {
                m->insertLetter(KeyboardEvent::backspace());
            } else {
                m->insertLetter(KeyboardEvent::typed(kLetters[pick]));
            }
        }
        benchmark::DoNotOptimize(events);
    }
    // An inverted rate gives seconds per key: 10 iterations are 50,000 keys, and 0.05 s for them
    // is reported as 1 microsecond. The time of the 200 taps is spread over the keys.
    state.counters["per_event"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kEvents,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_Replay5000Keys)->Unit(benchmark::kMillisecond);

}  // namespace
