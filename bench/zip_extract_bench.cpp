// Extraction of an archive the size of a large issue: 2,000 files, ~20 MB.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "engine/data/Zip.h"

namespace fs = std::filesystem;

namespace {

struct Fixture {
    fs::path dir;
    std::string archive;
    std::vector<std::string> contents;

    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "tarvel-zipbench-XXXXXX").string();
        dir = mkdtemp(tmpl.data());
        archive = (dir / "issue.zip").string();
        std::mt19937 gen(7);
        int err = 0;
        zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        contents.reserve(2000);
        for (int i = 0; i < 2000; ++i) {
            // Pictures: incompressible, half stored and half deflated, as archivers leave them.
            std::string data(10000, '\0');
            for (auto& c : data) c = static_cast<char>(gen());
            contents.push_back(std::move(data));
            const std::string& d = contents.back();
            std::string name = "issue/" + std::to_string(i / 20) + "/file" + std::to_string(i) + (i % 2 ? ".json" : ".png");
            zip_source_t* src = zip_source_buffer(za, d.data(), d.size(), 0);
            zip_int64_t idx = zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_UTF_8);
            if (i % 2 == 0) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        }
        zip_close(za);
        std::printf("archive: %s (%.1f MB)\n", archive.c_str(), static_cast<double>(fs::file_size(archive)) / 1e6);
    }
    // TARVEL_KEEP_ARCHIVE=1 keeps the archive, to time other tools on it.
    ~Fixture() {
        if (!std::getenv("TARVEL_KEEP_ARCHIVE")) fs::remove_all(dir);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void BM_ZipExtract(benchmark::State& state) {
    Fixture& f = fixture();
    const std::string out = (f.dir / "out").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        auto r = engine::data::extract(f.archive, out);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 20000000);
    fs::remove_all(out);
}
BENCHMARK(BM_ZipExtract)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// An issue archive of many tiny entries, unpacked the way an issue is: every
// entry named in `only`, the files flushed to disk before they take their
// places (the second argument; flushing also writes out whatever else the
// machine has pending, so it varies with the load).
void BM_ZipManyTinyEntries(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    std::string tmpl = (fs::temp_directory_path() / "tarvel-zipbench-tiny-XXXXXX").string();
    const fs::path dir = mkdtemp(tmpl.data());
    const std::string archive = (dir / "issue.zip").string();
    engine::data::ExtractOptions options;
    options.sync = state.range(1) != 0;
    {
        int err = 0;
        zip_t* za = zip_open(archive.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
        static const char byte = 'x';
        for (int i = 0; i < count; ++i) {
            std::string name = "issue1/" + std::to_string(5001 + i / 100) + "/f" + std::to_string(i);
            zip_file_add(za, name.c_str(), zip_source_buffer(za, &byte, 1, 0), ZIP_FL_ENC_UTF_8);
            options.only.push_back(name);
        }
        zip_close(za);
    }
    const std::string out = (dir / "out").string();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        auto r = engine::data::extract(archive, out, options);
        if (!r.ok) state.SkipWithError(r.error.c_str());
        benchmark::DoNotOptimize(r);
    }
    state.counters["entries"] = count;
    fs::remove_all(dir);
}
BENCHMARK(BM_ZipManyTinyEntries)->Args({2000, 1})->Args({20000, 1})->Args({20000, 0})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
