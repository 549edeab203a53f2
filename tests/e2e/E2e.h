#pragma once
// Shared pieces of the whole-app tests: where the built trees are, the app's
// scene registrations, the start on the demo content, a throw-away folder, a
// recorder of every error the loop reports, and a look at a written screenshot.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <stb_image.h>

#include "Libs/TestLib/EmptyScene.h"
#include "Overlay/dataLoading.h"
#include "Screens/settings.h"
#include "engine/core/Runtime.h"
#include "engine/data/Zip.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "Scenes.h"
#include "main.h"

namespace e2e {

namespace fs = std::filesystem;

inline fs::path envDir(const char* var) {
    const char* d = std::getenv(var);
    return d ? fs::path(d) : fs::path();
}
inline fs::path sourceDir() { return envDir("TARVEL_SOURCE_DIR"); }
inline fs::path contentDir() { return envDir("TARVEL_CONTENT_DIR"); }
inline fs::path resourceDir() { return envDir("TARVEL_RESOURCE_DIR"); }

// Every registration the app makes, wherever it makes it. A scene the app
// declares but this list misses fails AppDeclaresNoSceneLeftUnregistered.
inline void registerAppScenes() { app::registerScenes(); }

// Scenes the e2e tests register in place of ones the app does not have yet;
// the every-scene walk leaves them out.
inline std::set<std::string>& standIns() {
    static std::set<std::string> names;
    return names;
}

// The demo issue the content server offers (puzzles 1001/5001/ and on).
inline fs::path demoIssue() { return contentDir() / "scanword/4/issue_1001.zip"; }

// Starts the app, with the settings the test made, until the feed shows and
// has settled, then unpacks the demo issue into documents as its download
// would. Wrap in ASSERT_NO_FATAL_FAILURE: it fails the test when either fails.
inline void startWithTheDemoIssue(engine::testing::Harness& h) {
    app::main();
    // The start fetches from the loopback server: a bound in real time too.
    ASSERT_TRUE(h.waitFor([&] { return h.currentScene() == Overlay::dataLoading::kHomeScene; }, 60000));
    h.advance(1500);
    const auto docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    ASSERT_TRUE(engine::data::extract(demoIssue().string(), docs).ok);
}

// A fresh folder under the system's temporary one, removed with all it holds.
struct TempDir {
    fs::path path;
    explicit TempDir(const std::string& prefix = "tarvel-e2e") {
        std::string t = (fs::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(t.data())) path = t;
    }
    ~TempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
};

// Keeps every error the loop reports, also the ones a crash listener of the app
// takes (those never reach unprocessedErrors()).
struct ErrorRecorder {
    std::vector<std::string> messages;
    int id = 0;
    ErrorRecorder() {
        id = engine::runtime().addUnhandledErrorListener([this](const engine::UnhandledError& e) {
            messages.push_back(e.message);
            return false;
        });
    }
    ~ErrorRecorder() { engine::runtime().removeUnhandledErrorListener(id); }
    std::string joined() const {
        std::string out;
        for (const auto& m : messages) out += (out.empty() ? "" : "\n") + m;
        return out;
    }
    ErrorRecorder(const ErrorRecorder&) = delete;
    ErrorRecorder& operator=(const ErrorRecorder&) = delete;
};

// Pixels of a PNG that differ from its most common colour (-1 when unreadable).
inline long offColourPixels(const fs::path& png) {
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    if (!px) return -1;
    const auto* p = reinterpret_cast<const uint32_t*>(px);
    const long total = static_cast<long>(w) * h;
    // The dominant colour by a majority vote, then an exact count against it.
    uint32_t candidate = 0;
    long votes = 0;
    for (long i = 0; i < total; ++i) {
        if (votes == 0) candidate = p[i];
        votes += p[i] == candidate ? 1 : -1;
    }
    long off = 0;
    for (long i = 0; i < total; ++i) off += p[i] != candidate;
    stbi_image_free(px);
    return off;
}

// build/screenshots/e2e beside the resource folder, for a look by eye.
inline fs::path screenshotDir() {
    fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                   "screenshots" / "e2e";
    fs::create_directories(dir);
    return dir;
}

}  // namespace e2e
