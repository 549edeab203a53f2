#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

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

Outcome runProgram(const std::string& args, const fs::path& dir) {
    fs::path errFile = dir / "stderr.txt";
    std::string cmd = "'" + program().string() + "' " + args + " >/dev/null 2>'" + errFile.string() + "'";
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
