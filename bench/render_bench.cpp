// Drawing a busy stage: 2,000 rectangles and 500 texts into a 720 x 1280 surface.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/display/Text.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace engine::display;

namespace {

void buildStage() {
    Runtime::reset(true);
    auto g = newGroup();
    for (int i = 0; i < 2000; ++i) {
        auto r = newRect(g, (i * 37) % 320, (i * 53) % 569, 12 + i % 20, 8 + i % 15);
        r->setFillColor((i % 7) / 7.0, (i % 5) / 5.0, (i % 3) / 3.0, 0.8);
        r->rotation = i % 4 == 0 ? 15 : 0;
    }
    const char* words[] = {"Загрузка", "Сканворд", "Подсказка", "Ответ", "Тарвель"};
    for (int i = 0; i < 500; ++i) {
        TextOptions o;
        o.text = words[i % 5];
        o.x = (i * 61) % 320;
        o.y = (i * 29) % 569;
        o.fontSize = 10 + i % 12;
        newText(g, o)->setFillColor(0, 0, 0);
    }
}

void BM_RenderStage(benchmark::State& state) {
    buildStage();
    render::SurfacePtr target = render::renderToSurface(720, 1280);  // lays the texts out once
    for (auto _ : state) {
        render::renderInto(target.get());
        benchmark::ClobberMemory();
    }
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
            t->setText(n % 2 ? "Выберите понравившийся вам сканворд" : "Разгадайте сканворд полностью");
            benchmark::DoNotOptimize(t->height());
        }
        ++n;
    }
}
BENCHMARK(BM_LayoutTexts)->Unit(benchmark::kMillisecond);

}  // namespace
