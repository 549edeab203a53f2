#pragma once
// The self-check runner: runs the registered check suites one check per
// launch of the app, carrying the run from launch to launch in
// "test_variables.json", logging to "test_logs.txt" and writing
// "test_report.txt" with a summary and the list of checks to run again.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace Libs::TestLib {

struct RunOptions {
    engine::Value indexTests;              // the suite index (IndexCreator)
    bool isShowReport = false;
    std::vector<std::string> filterTests;  // name fragments; empty: every check
    std::vector<std::string> tags;         // the run's tags
};

class Manager {
public:
    // The one runner of the current runtime.
    static Manager& get();

    static bool isNeedRunTests();
    bool isFirstTest();
    void run(const RunOptions& options);
    // While checks run, a failing one is the run's own business, not a crash.
    bool isRunning() const { return running_; }
    void onNextTest();
    std::string getPathReports() const;
    // Recorded (and printed), never run: the desktop has no editor to hand.
    void openFileInTextEditor(const std::string& path);
    const std::vector<std::string>& openedInEditor() const { return opened_; }

    // The run state as stored.
    engine::Value state() const;

    // How the next launch is made (default: the program itself, again, with
    // the same arguments) and what happens at the end (default: exit with 0
    // when no check failed, else 1, through the runtime's exit request).
    static void setRelauncher(std::function<void()> fn);
    static void setOnFinish(std::function<void(int failed)> fn);
    static void setCommandLine(std::vector<std::string> argv);
    // The host configuration file ("CONFIG PATH").
    static std::string hostConfigPath();

private:
    struct Check;
    void loadState();
    void saveState(bool reset);
    void runCurrent();
    void moveOn();
    void relaunch();
    void finish();
    bool onError(const std::string& message, const std::string& trace);
    void log(const std::string& prefix, const std::string& name, bool error = false);
    void appendReport(const std::string& text);
    std::string reportPath() const;
    bool passesFilter(const engine::Value& check) const;
    bool skippedByTags(const engine::Value& check) const;
    const engine::Value* currentCheck() const;
    bool suiteInit(const engine::Value& suite);

    RunOptions options_;
    engine::Value vars_;
    std::string pathReports_, finishUrl_;
    int errorListener_ = 0;
    uint64_t generation_ = 0;
    uint64_t waitTimer_ = 0;
    bool running_ = false, finished_ = false;
    std::vector<std::string> opened_;
};

}  // namespace Libs::TestLib
