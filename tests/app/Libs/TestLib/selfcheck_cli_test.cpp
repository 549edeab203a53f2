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
    int run(const std::string& env = "") {
        const fs::path data = dir / "data";
        std::string cmd = env + (env.empty() ? "" : " ") + "'" + program().string() + "' --self-check --data '" +
                          data.string() + "' --headless >'" + (dir / "out.txt").string() + "' 2>&1";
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
