// Opening a puzzle of 25 large clue pictures (2048 × 2048 each, about 105
// million pixels together): the parse, then every picture decoded the way the
// grid's picture cells draw them. "peak_MB" is how far the process's peak
// memory rose; "refused" is 1 when the puzzle was turned down as undecodable.
#include <benchmark/benchmark.h>
#include <stb_image_write.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Model/Scanword/ParserDataJson.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/system/Paths.h"

namespace fs = std::filesystem;

namespace {

constexpr int kPictures = 25;
constexpr int kSide = 2048;

double peakMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void BM_OpenPuzzleOfLargePictures(benchmark::State& state) {
    std::string tmpl = (fs::temp_directory_path() / "tarvel-picbench-XXXXXX").string();
    const fs::path root = mkdtemp(tmpl.data());
    engine::Runtime::reset(true);
    engine::system::setDataRoot(root.string());
    const fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Documents)) / "issue1/5001";
    fs::create_directories(dir);
    {
        // A picture that compresses to almost nothing, as in a hostile archive.
        std::vector<unsigned char> pixels(static_cast<size_t>(kSide) * kSide * 3, 200);
        stbi_write_png((dir / "source.png").c_str(), kSide, kSide, 3, pixels.data(), kSide * 3);
    }
    std::string json = "[";
    for (int i = 0; i < kPictures; ++i) {
        const std::string name = "p" + std::to_string(i) + ".jpg";  // the clue names a picture; stb reads it by content
        fs::copy_file(dir / "source.png", dir / name, fs::copy_options::overwrite_existing);
        json += (i ? "," : "") + std::string("[1,\"") + name + "\"," + std::to_string(i) + ",0,1,1,\"А\"," +
                std::to_string(i) + ",1,\"v\",1]";
    }
    fs::remove(dir / "source.png");
    std::ofstream(dir / "data.json") << json + "]";

    const double before = peakMb();
    bool refused = false;
    for (auto _ : state) {
        std::vector<engine::display::BitmapPtr> held;
        try {
            auto parsed = app::model::ParserDataJson::parse("issue1/5001/");
            for (const auto& d : parsed.descriptors)
                held.push_back(engine::display::loadBitmap(
                    engine::system::pathForFile(d.get("question").asText(), engine::system::BaseDir::Documents)));
        } catch (const engine::Error&) {
            refused = true;
        }
        benchmark::DoNotOptimize(held);
    }
    state.counters["peak_MB"] = peakMb() - before;
    state.counters["refused"] = refused ? 1 : 0;
    engine::Runtime::reset(true);
    fs::remove_all(root);
}
BENCHMARK(BM_OpenPuzzleOfLargePictures)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
