#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <stb_image.h>

namespace fs = std::filesystem;

namespace {

// The built program lies next to the resource folder: <build>/app/tarvel.
fs::path program() {
    const char* res = std::getenv("TARVEL_RESOURCE_DIR");
    return fs::path(res ? res : TARVEL_RESOURCE_DIR).parent_path() / "app" / "tarvel";
}

struct Outcome {
    int code = -1;
    std::string err;
};

// env: assignments put before the program ("NAME=value ").
Outcome runProgram(const std::string& args, const fs::path& dir, const std::string& env = "") {
    fs::path errFile = dir / "stderr.txt";
    std::string cmd = env + "'" + program().string() + "' " + args + " >/dev/null 2>'" + errFile.string() + "'";
    int status = std::system(cmd.c_str());
    Outcome r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream f(errFile);
    std::stringstream ss;
    ss << f.rdbuf();
    r.err = ss.str();
    return r;
}

class TarvelCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(program())) << "build the tarvel program first: " << program();
        dir = fs::temp_directory_path() / ("tarvel-cli-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

}  // namespace

TEST_F(TarvelCliTest, UnusableArgumentsGiveUsageAndCode2) {
    const char* cases[] = {
        "--bogus",
        "--platform windows",
        "--platform",
        "--after soon --headless",
        "--after -5 --headless",
        "--data",
        "--screenshot --headless",
        "--settings /no/such/settings.json --headless",
        "--params '{\"a\":1}' --headless",
        "--scene Engine.demo --params 'not json' --headless",
        "--scene Engine.demo --params '[1,2]' --headless",
        "--scene No.such.scene --headless",
    };
    for (const char* args : cases) {
        SCOPED_TRACE(args);
        Outcome r = runProgram(args, dir);
        EXPECT_EQ(r.code, 2);
        EXPECT_NE(r.err.find("usage: tarvel"), std::string::npos) << r.err;
    }
}

TEST_F(TarvelCliTest, HeadlessScreenshotWritesAPng) {
    fs::path png = dir / "shot.png";
    fs::path data = dir / "data";
    Outcome r = runProgram("--headless --platform ios --simulator --data '" + data.string() + "' --screenshot '" + png.string() +
                    "' --after 400 --scene Engine.demo --params '{\"x\":1}' --self-check",
                dir);
    ASSERT_EQ(r.code, 0) << r.err;
    ASSERT_TRUE(fs::exists(png));
    EXPECT_GT(fs::file_size(png), 1000u);
    std::ifstream f(png, std::ios::binary);
    char sig[8] = {};
    f.read(sig, 8);
    EXPECT_EQ(std::string(sig, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_TRUE(fs::is_directory(data));
}

// A headless run on a fresh data root goes through the whole start over the
// demo content and installs the catalogue, as the window does; a later start
// on the same root ends too. The exit status says the start ended.
TEST_F(TarvelCliTest, HeadlessFirstAndLaterStartsInstallTheCatalogue) {
    fs::path data = dir / "data";
    for (const char* run : {"first start", "later start"}) {
        SCOPED_TRACE(run);
        Outcome r = runProgram("--headless --data '" + data.string() + "' --after 6000", dir);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.err.find("timed out"), std::string::npos) << r.err;
        EXPECT_TRUE(fs::exists(data / "Documents" / "catalog.db"));
        EXPECT_FALSE(fs::exists(data / "Documents" / "catalog.zip"));
        EXPECT_FALSE(fs::exists(data / "Documents" / ".catalog-extract"));
    }
    // Stopped while the start still runs: not a finished start.
    Outcome early = runProgram("--headless --data '" + (dir / "early").string() + "' --after 300", dir);
    EXPECT_EQ(early.code, 1);
    EXPECT_NE(early.err.find("had not ended"), std::string::npos) << early.err;
}

// Against a content folder that is not there the run prints the alerts it
// shows, draws the open one in its screenshot, and fails.
TEST_F(TarvelCliTest, AMissingContentFolderShowsItsAlertAndFails) {
    fs::path settings = dir / "settings.json";
    std::ofstream(settings) << "{\"SERVER_PATH\": \"file://" << (dir / "no-such-folder").string() << "/\"}";
    fs::path png = dir / "alert.png";
    Outcome r = runProgram("--headless --data '" + (dir / "data").string() + "' --settings '" + settings.string() +
                               "' --screenshot '" + png.string() + "' --after 6000",
                           dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("[alert] "), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("stopped"), std::string::npos) << r.err;
    // The dialog: a light box across the middle, with dark text and a blue button.
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    int light = 0, blue = 0, dark = 0;
    for (int y = h / 3; y < 2 * h / 3; ++y)
        for (int x = w / 4; x < 3 * w / 4; ++x) {
            const unsigned char* p = px + (static_cast<size_t>(y) * w + x) * 4;
            light += p[0] > 240 && p[1] > 240 && p[2] > 240;
            blue += p[2] > 200 && p[0] < 80;
            dark += p[0] < 60 && p[1] < 60 && p[2] < 60;
        }
    stbi_image_free(px);
    EXPECT_GT(light, w * h / 40);
    EXPECT_GT(blue, 50);
    EXPECT_GT(dark, 200);
}

// --scene: an unknown name is a usage error naming the scenes there are; an
// overlay is shown over an empty scene.
TEST_F(TarvelCliTest, SceneNamesAreCheckedAndOverlaysShown) {
    Outcome unknown = runProgram("--headless --scene Screens.nowhere", dir);
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("Screens.nowhere"), std::string::npos);
    EXPECT_NE(unknown.err.find("Libs.TestLib.EmptyScene"), std::string::npos) << unknown.err;
    EXPECT_NE(unknown.err.find("Overlay.dataLoading"), std::string::npos) << unknown.err;

    fs::path png = dir / "scene.png";
    Outcome scene = runProgram("--headless --data '" + (dir / "d1").string() +
                                   "' --scene Screens.settings --after 6000 --screenshot '" + png.string() + "'",
                               dir);
    EXPECT_EQ(scene.code, 0) << scene.err;
    EXPECT_TRUE(fs::exists(png));

    Outcome overlay = runProgram("--headless --data '" + (dir / "d2").string() +
                                     "' --scene Overlay.wait --after 6000 --screenshot '" + png.string() + "'",
                                 dir);
    EXPECT_EQ(overlay.code, 0) << overlay.err;
}

// A window run on a video driver that shows nothing (SDL's dummy or offscreen,
// which SDL may fall back to) stops at once with an error naming the driver.
TEST_F(TarvelCliTest, AWindowRunRefusesADriverThatShowsNoWindow) {
    for (const char* driver : {"dummy", "offscreen"}) {
        SCOPED_TRACE(driver);
        fs::path data = dir / "data";
        Outcome r = runProgram(std::string("--data '") + data.string() + "' --screenshot '" + (dir / "w.png").string() +
                                   "' --after 3000",
                               dir, std::string("SDL_VIDEODRIVER=") + driver + " ");
        EXPECT_NE(r.code, 0);
        EXPECT_NE(r.err.find(std::string("\"") + driver + "\""), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(dir / "w.png"));
    }
}
