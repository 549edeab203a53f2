// The tarvel program in the self-check mode, end to end: the start-up steps
// without the catalogue, one check per launch by re-executing itself, the
// report and the exit code.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "Tests/Suites.h"

namespace fs = std::filesystem;

namespace {

fs::path program() {
    const char* res = std::getenv("TARVEL_RESOURCE_DIR");
    return fs::path(res ? res : TARVEL_RESOURCE_DIR).parent_path() / "app" / "tarvel";
}

std::string readText(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

class SelfCheckProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(program())) << "build the tarvel program first: " << program();
        dir = fs::temp_directory_path() / ("tarvel-selfcheck-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // One whole run: answers the exit code; out holds what every launch printed.
    // With ownData the program picks its folder itself (under XDG_DATA_HOME).
    int run(const std::string& env = "", bool ownData = false) {
        const fs::path data = ownData ? dir / "xdg" / "tarvel-self-check" : dir / "data";
        std::string cmd = env + (env.empty() ? "" : " ") + "'" + program().string() + "' --self-check" +
                          (ownData ? std::string() : " --data '" + data.string() + "'") + " --headless >'" +
                          (dir / "out.txt").string() + "' 2>&1";
        int status = std::system(cmd.c_str());
        out = readText(dir / "out.txt");
        report = readText(data / "Documents" / "test_report.txt");
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::path dir;
    std::string out, report;
};

TEST_F(SelfCheckProgramTest, AllChecksPassAcrossRelaunchesAndTheRunExitsWithZero) {
    ASSERT_EQ(run(), 0) << out;
    // Every launch starts the app without the catalogue: the fourteen steps, all ended.
    EXPECT_EQ(count(out, "START-UP 14 / 14\n"), 7u) << out;
    EXPECT_EQ(count(out, "START-UP"), 7u);
    EXPECT_EQ(count(out, "Start        "), 6u) << "one check per launch";
    EXPECT_NE(out.find("Skip         TestsModelTestConfigManager.testServerLogsOnly"), std::string::npos);
    EXPECT_NE(out.find("Start        LibsTestsTestFileSystem.testSampleCatalogueIsOpen"), std::string::npos)
        << "the sample catalogue is the open catalogue";
    EXPECT_EQ(count(out, "FINISH!!!"), 1u);
    EXPECT_EQ(report.rfind("\nErrors:     0\nSuccess:    6\nTotal run:  6\nTotal:      7\nSkipped:    1\nTime:       ", 0),
              0u)
        << report;
    EXPECT_EQ(report.find("filterTests"), std::string::npos);
    EXPECT_TRUE(fs::is_directory(dir / "data" / "Documents" / "1001")) << "the sample puzzles are installed";
}

// Without --data the checks run in a folder of their own: the player's files
// stay as they were, and a check that changes an option puts it back.
TEST_F(SelfCheckProgramTest, ThePlayersFolderAndOptionsAreLeftAlone) {
    const fs::path player = dir / "xdg" / "tarvel";
    fs::create_directories(player / "Documents");
    const std::string config = "{\"keyboard\": 2, \"rating\": 7}";
    std::ofstream(player / "Documents" / "config.json") << config;
    ASSERT_EQ(run("XDG_DATA_HOME='" + (dir / "xdg").string() + "'", true), 0) << out;
    EXPECT_EQ(readText(player / "Documents" / "config.json"), config);
    std::vector<std::string> left;
    for (const auto& e : fs::recursive_directory_iterator(player)) left.push_back(e.path().lexically_relative(player));
    EXPECT_EQ(left, (std::vector<std::string>{"Documents", "Documents/config.json"}));
    EXPECT_NE(report.find("Errors:     0"), std::string::npos) << report;

    // In the given folder, the option changed by a check comes back.
    fs::create_directories(dir / "data" / "Documents");
    std::ofstream(dir / "data" / "Documents" / "config.json") << config;
    ASSERT_EQ(run(), 0) << out;
    EXPECT_NE(readText(dir / "data" / "Documents" / "config.json").find("\"keyboard\": 2"), std::string::npos);
}

TEST_F(SelfCheckProgramTest, AFailingCheckIsReportedAndListedForARerun) {
    ASSERT_EQ(run(std::string(Tests::kFailingSampleVariable) + "=1"), 1) << out;
    EXPECT_NE(out.find("Error!!!     TestsModelTestConfigManager.testFailsOnPurpose"), std::string::npos) << out;
    EXPECT_EQ(report.rfind("\nErrors:     1\nSuccess:    6\nTotal run:  7\nTotal:      8\n", 0), 0u) << report;
    EXPECT_NE(report.find("filterTests = {\"TestsModelTestConfigManager.testFailsOnPurpose\",}"), std::string::npos);
    EXPECT_NE(report.find("*TestsModelTestConfigManager.testFailsOnPurpose\n"), std::string::npos);
    EXPECT_NE(report.find("a sample check failing on purpose"), std::string::npos);
    EXPECT_NE(out.find("Start        LibsTestsTestFileSystem.testEmptySceneClearsTheScreen"), std::string::npos)
        << "the run goes on after the failure";
}

}  // namespace
