// Every resource path the app's sources name exists among the built resources.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "engine/system/Paths.h"

namespace {

namespace fs = std::filesystem;

// Searches the .cpp and .h files under the source tree's app folder for quoted resource paths and
// checks that each is a regular file below the resource base directory; a second test reads the
// headers of six named sounds. The set drops duplicates, so a path named in many sources is
// checked once. With TARVEL_SOURCE_DIR unset the set comes back empty, and the first test then
// fails at its ASSERT instead of passing with nothing checked.
std::set<std::string> namedPaths() {
    const char* src = std::getenv("TARVEL_SOURCE_DIR");
    std::set<std::string> out;
    if (!src) return out;
    // Whole string literals that start with one of the resource folders and end in a file type.
    std::regex lit(R"re("((?:Assets|Images|Libs/Rays/Images|Libs/ActivityIndicator/Assets|Libs/Assets)/[^"\s<>]+\.(?:png|jpg|wav))")re");
    for (const auto& e : fs::recursive_directory_iterator(fs::path(src) / "app")) {
        auto ext = e.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        // Group 1 is the path without its quotes. A path put together from several literals does
        // not match and goes unchecked.
        for (std::sregex_iterator it(text.begin(), text.end(), lit), end; it != end; ++it) out.insert((*it)[1]);
    }
    return out;
}

TEST(Resources, EveryPathNamedInTheAppExists) {
    auto paths = namedPaths();
    ASSERT_FALSE(paths.empty());
    std::string res = engine::system::baseDirPath(engine::system::BaseDir::Resource);
    for (const auto& p : paths) EXPECT_TRUE(fs::is_regular_file(fs::path(res) / p)) << p;
}

TEST(Resources, NamedSoundsArePcmWav) {
    std::string res = engine::system::baseDirPath(engine::system::BaseDir::Resource);
    for (const char* n : {"royal-fanfare", "answer", "tap", "backspace", "action-button", "hint"}) {
        std::ifstream in(fs::path(res) / "Assets/Sounds" / (std::string(n) + ".wav"), std::ios::binary);
        // A file shorter than this 44-byte header fails the read. The fields are little-endian, so
        // h[20] and h[34] are the low bytes of two-byte numbers.
        char h[44] = {};
        ASSERT_TRUE(in.read(h, 44)) << n;
        EXPECT_EQ(std::string(h, 4), "RIFF") << n;
        EXPECT_EQ(std::string(h + 8, 8), "WAVEfmt ") << n;
        EXPECT_EQ(h[20], 1) << n;   // PCM
        EXPECT_EQ(h[34], 16) << n;  // 16-bit
    }
}

}  // namespace
