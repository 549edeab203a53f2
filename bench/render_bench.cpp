// Drawing a busy stage: 2,000 rectangles and 500 texts into a 720 x 1280 surface.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/display/Canvas.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace engine::display;

namespace {

void buildStage() {
    // Google Benchmark may call a benchmark function several times while it settles the iteration
    // count, so each call builds its stage from a reset runtime.
    Runtime::reset(true);
    auto g = newGroup();
    // The multipliers and remainders scatter the rectangles the same way on each run, so timings
    // stay comparable. For i = 10 the rectangle is at x = 370 % 320 = 50 and y = 530, and is 22
    // wide and 18 high.
    for (int i = 0; i < 2000; ++i) {
        auto r = newRect(g, (i * 37) % 320, (i * 53) % 569, 12 + i % 20, 8 + i % 15);
        // The divisors are doubles because whole-number division would turn each colour part into
        // 0. The alpha of 0.8 makes overlapping rectangles blend with what lies under them.
        r->setFillColor((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 0.8);
        r->rotation = i % 4 == 0 ? 15 : 0;
    }
    const char* words[] = {"Загрузка", "Сканворд", "Подсказка", "Ответ", "Тарвель"};
    for (int i = 0; i < 500; ++i) {
        TextOptions o;
        o.text = words[i % 5];
        o.x = (i * 61) % 320;
        o.y = (i * 29) % 569;
        // Sizes run from 10 to 21. Twelve sizes and five words share no factor, so the texts cover
        // 60 different pairs of word and size before they repeat.
        o.fontSize = 10 + i % 12;
        newText(g, o)->setFillColor(0, 0, 0);
    }
}

void BM_RenderStage(benchmark::State& state) {
    buildStage();
    render::SurfacePtr target = render::renderToSurface(720, 1280);  // lays the texts out once
    for (auto _ : state) {
        render::renderInto(target.get());
        // Makes the compiler treat the drawn pixels as read, so the drawing can't be dropped as
        // unused work.
        benchmark::ClobberMemory();
    }
    // One iteration draws one frame, so the reported items per second are frames per second.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderStage)->Unit(benchmark::kMillisecond);

void BM_LayoutTexts(benchmark::State& state) {
    Runtime::reset(true);
    auto g = newGroup();
    std::vector<std::shared_ptr<TextObject>> texts;
    for (int i = 0; i < 500; ++i) {
        TextOptions o;
        o.text = "Выберите понравившийся вам сканворд";
        o.width = 120;
        texts.push_back(newText(g, o));
    }
    int n = 0;
    for (auto _ : state) {
        for (auto& t : texts) {
            // The texts were made with the first string and n starts at 0, which picks the second,
            // so even the first pass changes each text. A pass that set the same string again
            // could measure no layout at all.
            t->setText(n % 2 ? "Выберите понравившийся вам сканворд" : "Разгадайте сканворд полностью");
            benchmark::DoNotOptimize(t->height());
        }
        // Steps once per pass and not per text, so all 500 texts switch strings together.
        ++n;
    }
}
BENCHMARK(BM_LayoutTexts)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// A feed's worth of cover tiles: 90 pictures of 600 x 400 pixels scaled down to
// 100 x 66 content units (cover fit), 30 of them greyscale (puzzles not bought).
void buildTiles() {
    Runtime::reset(true);
    std::vector<unsigned char> rgba(600 * 400 * 4);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 600; ++x) {
            // Four bytes per pixel, row after row: pixel (2, 1) starts at byte (1 * 600 + 2) * 4 =
            // 2408.
            unsigned char* p = &rgba[(static_cast<size_t>(y) * 600 + x) * 4];
            // Scales the column to a byte without overflow: x = 599 gives 152745 / 600 = 254.
            p[0] = static_cast<unsigned char>(x * 255 / 600);
            p[1] = static_cast<unsigned char>(y * 255 / 400);
            p[2] = static_cast<unsigned char>((x + y) % 256);
            p[3] = 255;
        }
    auto g = newGroup();
    for (int i = 0; i < 90; ++i) {
        // Each tile its own decoded picture, as the feed loads one per puzzle.
        auto bmp = Bitmap::fromRgba(rgba.data(), 600, 400);
        auto tile = newImageFromBitmap(g, bmp, 100, 66);
        // Three columns, filled row by row through the whole-number i / 3. Tile 4 is in column 1
        // of row 1, at x = 160 and y = 54.5.
        tile->x = 55 + (i % 3) * 105;
        tile->y = 36 + (i / 3) * 18.5;  // overlapping rows: all 90 on screen
        // A remainder of 1 is the middle column, which gives the 30 grey tiles.
        if (i % 3 == 1) tile->effect = Effect{"filter.grayscale", Value()};
    }
}

void BM_CoverTiles(benchmark::State& state) {
    buildTiles();
    // Chosen before the untimed first render, so that render already runs in the mode the loop
    // measures.
    setDrawCaches(state.range(0) != 0);
    render::SurfacePtr target = render::renderToSurface(720, 1280);
    for (auto _ : state) {
        render::renderInto(target.get());
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "kept pixels" : "drawn anew");
}
BENCHMARK(BM_CoverTiles)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 24 sprites of one sheet in 24 tint colours.
void BM_TintColours(benchmark::State& state) {
    Runtime::reset(true);
    std::vector<unsigned char> rgba(1024 * 1024 * 4, 200);
    auto bmp = Bitmap::fromRgba(rgba.data(), 1024, 1024);
    SheetOptions so;
    // The only frame covers 64 x 64 of 1024 x 1024 pixels, 1/256 of the sheet, so work done on the
    // whole sheet stands out against work done on the frame alone.
    so.frames = {{0, 0, 64, 64}};
    auto sheet = std::make_shared<ImageSheet>("bench-sheet", bmp, so);
    auto g = newGroup();
    for (int i = 0; i < 24; ++i) {
        auto f = newImageFromSheet(g, sheet, 1, 32, 32);
        f->x = 20 + (i % 8) * 38;
        f->y = 40 + (i / 8) * 38;
        // Red rises as green falls, so no two sprites share a colour: sprite 6 gets 0.25, 0.75 and
        // 0.5.
        f->setFillColor(i / 24.0, 1 - i / 24.0, 0.5);
    }
    setDrawCaches(state.range(0) != 0);
    render::SurfacePtr target = render::renderToSurface(720, 1280);
    for (auto _ : state) {
        render::renderInto(target.get());
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "frame regions" : "whole sheet");
}
BENCHMARK(BM_TintColours)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_RenderStageCaches(benchmark::State& state) {
    buildStage();
    setDrawCaches(state.range(0) != 0);
    render::SurfacePtr target = render::renderToSurface(720, 1280);
    for (auto _ : state) {
        render::renderInto(target.get());
        benchmark::ClobberMemory();
    }
    state.SetLabel(state.range(0) ? "kept pixels" : "drawn anew");
}
BENCHMARK(BM_RenderStageCaches)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A still screen in a window's loop: a frame each 1/60 s, drawn only when the
// gate says so (Arg 1) or every time (Arg 0). Counts frames drawn per second.
void BM_IdleFrames(benchmark::State& state) {
    buildStage();
    render::SurfacePtr target = render::renderToSurface(720, 1280);
    render::FrameGate gate;
    const bool gated = state.range(0) != 0;
    int64_t drawn = 0, frames = 0;
    for (auto _ : state) {
        // The clock moves on before the gate is asked, so a change made by this step is drawn in
        // the same frame.
        runtime().advance(runtime().frameIntervalMs());
        ++frames;
        // With Arg 0 the gate isn't asked at all; with Arg 1 its answer alone decides.
        if (!gated || gate.needsDraw()) {
            render::renderInto(target.get());
            gate.drawn();
            ++drawn;
        }
    }
    // The share of frames drawn, scaled to 60 a second: 5 drawn out of 100 reads as 3. The test on
    // frames avoids a division by zero.
    state.counters["drawnPerSecond"] = frames ? 60.0 * static_cast<double>(drawn) / static_cast<double>(frames) : 0;
    state.SetLabel(gated ? "draw on change" : "draw every frame");
}
BENCHMARK(BM_IdleFrames)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
