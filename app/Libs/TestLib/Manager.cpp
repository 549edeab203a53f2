#include "Libs/TestLib/Manager.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "Libs/TestLib/Log.h"
#include "Libs/TestLib/Template.h"
#include "Libs/TestLib/Utils.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace Libs::TestLib {

using engine::Value;
namespace sys = engine::system;

namespace {

constexpr const char* kMarker = "tests_start.json";
constexpr const char* kVariables = "test_variables.json";
constexpr const char* kReport = "test_report.txt";
constexpr const char* kLogs = "test_logs.txt";
constexpr double kWaitEndMs = 10000;

struct Hooks {
    std::function<void()> relauncher;
    std::function<void(int)> onFinish;
    std::vector<std::string> argv;
};
Hooks& hooks() {
    static Hooks h;
    return h;
}

std::string docsFile(const char* name) { return sys::pathForFile(name, sys::BaseDir::Documents); }

Value defaults() {
    return Value::object({{"indexCurFile", 1},
                          {"indexCurTest", 1},
                          {"cntTotalTests", 0},
                          {"cntErrorTests", 0},
                          {"cntSkippedTests", 0},
                          {"startTime", 0},
                          {"reset", false}});
}

const SuiteDef* findSuite(const Value& suite) {
    for (const auto& s : registeredSuites())
        if (s.path == suite.get("path").asText()) return &s;
    return nullptr;
}

const CheckDef* findCheck(const SuiteDef* s, const std::string& func) {
    if (!s) return nullptr;
    for (const auto& c : s->checks)
        if (c.name == func) return &c;
    return nullptr;
}

// Replaces the running program with a fresh copy of itself: no shell, the
// same arguments.
void execSelf() {
    std::vector<std::string> args = hooks().argv;
    if (args.empty()) args.push_back("tarvel");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::cout.flush();
    std::fflush(nullptr);
    ::execv("/proc/self/exe", argv.data());
    std::perror("tarvel: relaunch");
    std::_Exit(1);
}

}  // namespace

struct ManagerHolder {
    Manager m;
};

Manager& Manager::get() { return engine::runtime().service<ManagerHolder>().m; }

void Manager::setRelauncher(std::function<void()> fn) { hooks().relauncher = std::move(fn); }
void Manager::setOnFinish(std::function<void(int)> fn) { hooks().onFinish = std::move(fn); }
void Manager::setCommandLine(std::vector<std::string> argv) { hooks().argv = std::move(argv); }

std::string Manager::hostConfigPath() {
    // Beside the player's folders, inside the data root: the run never writes
    // outside the folders it was given.
    return sys::dataRoot() + "/self_check_host.json";
}

bool Manager::isNeedRunTests() { return sys::isFile(sys::pathForFile(kMarker, sys::BaseDir::Resource)); }

void Manager::loadState() {
    vars_ = defaults();
    auto text = sys::readFile(docsFile(kVariables));
    if (!text) return;
    auto v = Value::parse(*text);
    if (!v || !v->isObject() || v->get("reset").asBool()) return;
    for (const auto& [k, val] : v->asObject())
        if (vars_.has(k)) vars_[k] = val;
}

void Manager::saveState(bool reset) {
    vars_["reset"] = reset;
    sys::writeFileAtomic(docsFile(kVariables), vars_.dump(2));
}

Value Manager::state() const { return vars_; }

bool Manager::isFirstTest() {
    loadState();
    return vars_.get("indexCurFile").asInt() == 1 && vars_.get("indexCurTest").asInt() == 1;
}

std::string Manager::getPathReports() const {
    return pathReports_.empty() ? sys::baseDirPath(sys::BaseDir::Documents) + "/" : pathReports_;
}

std::string Manager::reportPath() const {
    std::string dir = getPathReports();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir + kReport;
}

void Manager::openFileInTextEditor(const std::string& path) {
    if (!options_.isShowReport) return;
    opened_.push_back(path);
    Log::info("Report: " + path);
}

void Manager::log(const std::string& prefix, const std::string& name, bool error) {
    const std::string line = prefix + name;
    if (error) Log::error(line);
    else Log::info(line);
    auto old = sys::readFile(docsFile(kLogs)).value_or("");
    sys::writeFileAtomic(docsFile(kLogs), old + line + "\n");
}

void Manager::appendReport(const std::string& text) {
    auto old = sys::readFile(reportPath()).value_or("");
    sys::writeFileAtomic(reportPath(), old + text);
}

void Manager::run(const RunOptions& options) {
    options_ = options;
    running_ = true;
    finished_ = false;
    auto& rt = engine::runtime();
    if (errorListener_) rt.removeUnhandledErrorListener(errorListener_);
    errorListener_ = rt.addUnhandledErrorListener(
        [this](const engine::UnhandledError& e) { return onError(e.message, e.stackTrace); });

    const std::string config = hostConfigPath();
    Log::info("CONFIG PATH: " + config);
    auto hostText = sys::readFile(config);
    auto host = hostText ? Value::parse(*hostText) : std::nullopt;
    if (!host || !host->isObject()) {
        std::error_code ec;
        auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
        host = Value::object({{"system", "linux"}, {"simulator", ec ? std::string("tarvel") : self.string()}});
        sys::writeFileAtomic(config, host->dump(2));
    }
    Log::info("SIMULATOR: " + host->get("simulator").asText());

    pathReports_.clear();
    finishUrl_.clear();
    if (isNeedRunTests()) {
        auto text = sys::readFile(sys::pathForFile(kMarker, sys::BaseDir::Resource));
        auto marker = text ? Value::parse(*text) : std::nullopt;
        if (marker) {
            pathReports_ = marker->get("path_reports").asText();
            finishUrl_ = marker->get("finish_url").asText();
        }
    }
    loadState();
    if (vars_.get("indexCurFile").asInt() == 1 && vars_.get("indexCurTest").asInt() == 1) {
        sys::removeFile(reportPath());
        sys::removeFile(docsFile(kLogs));
        vars_["startTime"] = rt.epochSeconds();
    }
    runCurrent();
}

const Value* Manager::currentCheck() const {
    const Value& suites = options_.indexTests;
    int64_t file = vars_.get("indexCurFile").asInt(), test = vars_.get("indexCurTest").asInt();
    if (file < 1 || file > static_cast<int64_t>(suites.size())) return nullptr;
    const Value& funcs = suites.at(file - 1).get("funcs");
    if (test < 1 || test > static_cast<int64_t>(funcs.size())) return nullptr;
    return &funcs.asArray()[test - 1];
}

bool Manager::passesFilter(const Value& check) const {
    if (options_.filterTests.empty()) return true;
    const std::string name = check.get("name").asText();
    for (const auto& f : options_.filterTests)
        if (name.find(f) != std::string::npos) return true;
    return false;
}

bool Manager::skippedByTags(const Value& check) const {
    std::optional<bool> run;
    for (const auto& tag : options_.tags) {
        const Value& v = check.get("runTags").get(tag);
        if (!v.isBool()) continue;
        if (run && *run != v.asBool()) throw engine::Error("conflict tags");
        run = v.asBool();
    }
    if (run) return !*run;
    return check.get("skip").asBool();
}

bool Manager::suiteInit(const Value& suite) {
    const SuiteDef* s = findSuite(suite);
    if (!s) return false;
    if (s->init) s->init(*this);
    if (s->beforeClass) s->beforeClass();
    return true;
}

void Manager::runCurrent() {
    for (;;) {
        const Value& suites = options_.indexTests;
        int64_t file = vars_.get("indexCurFile").asInt();
        if (file > static_cast<int64_t>(suites.size())) return finish();
        const Value& suite = suites.at(file - 1);
        if (vars_.get("indexCurTest").asInt() > static_cast<int64_t>(suite.get("funcs").size())) {
            // A suite without checks (or a state past its end) is passed over.
            vars_["indexCurFile"] = file + 1;
            vars_["indexCurTest"] = 1;
            continue;
        }
        const Value check = *currentCheck();
        const std::string name = check.get("name").asText();
        const bool passes = passesFilter(check);
        if (passes) suiteInit(suite);
        vars_["cntTotalTests"] = vars_.get("cntTotalTests").asInt() + 1;
        if (!passes) {
            vars_["cntSkippedTests"] = vars_.get("cntSkippedTests").asInt() + 1;
            moveOn();
            saveState(false);
            continue;
        }
        const bool simulator = sys::device().isSimulator();
        const bool byTags = skippedByTags(check);
        if (byTags || (check.get("onlyDevice").asBool() && simulator)) {
            log(byTags ? "Skip         " : "Only device ", name);
            vars_["cntSkippedTests"] = vars_.get("cntSkippedTests").asInt() + 1;
            moveOn();
            if (byTags) {
                saveState(false);
                continue;
            }
            return relaunch();
        }

        const SuiteDef* def = findSuite(suite);
        const CheckDef* fn = findCheck(def, check.get("func").asText());
        const TestInfo before{name, check.get("func").asText(), check.get("beforParams").asArray()};
        const TestInfo after{name, check.get("func").asText(), check.get("afterParams").asArray()};
        const uint64_t gen = ++generation_;
        if (!check.get("beforeOff").asBool() && def && def->beforeTest) def->beforeTest(before);
        engine::runtime().performWithDelay(1, [=, this](const engine::TimerEvent&) {
            if (gen != generation_) return;
            log("Start        ", name);
            if (!fn) throw engine::Error("no check named " + name);
            fn->func();
            engine::runtime().performWithDelay(1, [=, this](const engine::TimerEvent&) {
                if (gen != generation_) return;
                const Value* cur = currentCheck();
                const bool waitEnd = cur && cur->get("waitEnd").asBool();
                if (!check.get("afterOff").asBool() && !waitEnd && def && def->afterTest) def->afterTest(after);
                engine::runtime().performWithDelay(1, [=, this](const engine::TimerEvent&) {
                    if (gen != generation_) return;
                    if (waitEnd) {
                        waitTimer_ = Utils::assertEndTime(
                            Value(name + " wait time is more " + std::to_string(static_cast<int>(kWaitEndMs))),
                            kWaitEndMs);
                        return;
                    }
                    ++generation_;
                    moveOn();
                    relaunch();
                });
            });
        });
        return;
    }
}

void Manager::onNextTest() {
    if (waitTimer_) engine::runtime().cancelTimer(waitTimer_);
    waitTimer_ = 0;
    const uint64_t gen = ++generation_;
    const Value* cur = currentCheck();
    if (!cur) return;
    const Value check = *cur;
    const Value suite = options_.indexTests.at(vars_.get("indexCurFile").asInt() - 1);
    engine::runtime().performWithDelay(1, [=, this](const engine::TimerEvent&) {
        if (gen != generation_) return;
        const SuiteDef* def = findSuite(suite);
        if (!check.get("afterOff").asBool() && def && def->afterTest)
            def->afterTest({check.get("name").asText(), check.get("func").asText(),
                            check.get("afterParams").asArray()});
        ++generation_;
        moveOn();
        relaunch();
    });
}

void Manager::moveOn() {
    const Value& suites = options_.indexTests;
    int64_t file = vars_.get("indexCurFile").asInt(), test = vars_.get("indexCurTest").asInt();
    const Value* check = currentCheck();
    const bool passes = check && passesFilter(*check);
    ++test;
    if (file >= 1 && file <= static_cast<int64_t>(suites.size()) &&
        test > static_cast<int64_t>(suites.at(file - 1).get("funcs").size())) {
        const SuiteDef* def = findSuite(suites.at(file - 1));
        if (passes && def && def->afterClass) def->afterClass();
        ++file;
        test = 1;
    }
    vars_["indexCurFile"] = file;
    vars_["indexCurTest"] = test;
}

void Manager::relaunch() {
    saveState(false);
    running_ = false;
    if (errorListener_) engine::runtime().removeUnhandledErrorListener(errorListener_);
    errorListener_ = 0;
    engine::runtime().performWithDelay(1, [](const engine::TimerEvent&) {
        if (hooks().relauncher) hooks().relauncher();
        else execSelf();
    });
}

bool Manager::onError(const std::string& message, const std::string& trace) {
    if (!running_) return false;
    const Value* cur = currentCheck();
    const std::string name = cur ? cur->get("name").asText() : "";
    if (waitTimer_) engine::runtime().cancelTimer(waitTimer_);
    waitTimer_ = 0;
    ++generation_;  // the failed check's pending steps do nothing more
    log("Error!!!     ", name, true);
    appendReport("\n#############################\n\n*" + name + "\n" + message + "\n" + trace + "\n");
    vars_["cntErrorTests"] = vars_.get("cntErrorTests").asInt() + 1;
    moveOn();
    relaunch();
    return true;
}

void Manager::finish() {
    auto& rt = engine::runtime();
    Log::info("FINISH!!!");
    finished_ = true;
    running_ = false;
    saveState(true);
    if (errorListener_) rt.removeUnhandledErrorListener(errorListener_);
    errorListener_ = 0;

    const std::string body = sys::readFile(reportPath()).value_or("");
    std::string rerun;
    std::istringstream lines(body);
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == '*') rerun += "\"" + line.substr(1) + "\",";
    if (!rerun.empty()) rerun = "filterTests = {" + rerun + "}";

    const int64_t total = vars_.get("cntTotalTests").asInt(), errors = vars_.get("cntErrorTests").asInt(),
                  skipped = vars_.get("cntSkippedTests").asInt();
    const int64_t seconds = std::max<int64_t>(0, rt.epochSeconds() - vars_.get("startTime").asInt());
    char time[32];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    std::string summary;
    if (!options_.filterTests.empty()) {
        summary += "Filters:    ";
        for (const auto& f : options_.filterTests) summary += "\"" + f + "\" ";
    }
    summary += "\nErrors:     " + std::to_string(errors) + "\nSuccess:    " +
               std::to_string(total - errors - skipped) + "\nTotal run:  " + std::to_string(total - skipped) +
               "\nTotal:      " + std::to_string(total) + "\nSkipped:    " + std::to_string(skipped) +
               "\nTime:       " + time + "\n\n" + rerun + "\n\n";
    sys::writeFileAtomic(reportPath(), summary + body);

    if (options_.isShowReport) {
        if (sys::device().isSimulator()) {
            openFileInTextEditor(reportPath());
        } else {
            engine::native::MailRequest mail;
            mail.subject = "test_report.txt";
            mail.attachments.push_back({kReport, "Documents", "text/plain"});
            engine::native::showMailPopup(mail);
            opened_.push_back(reportPath());
        }
    }
    const int failed = static_cast<int>(errors);
    auto done = [failed] {
        if (hooks().onFinish) hooks().onFinish(failed);
        else engine::runtime().requestExit(failed == 0 ? 0 : 1);
    };
    if (finishUrl_.empty()) return done();
    engine::net::RequestParams p;
    p.timeout = 3000;
    engine::net::request(finishUrl_, "POST", [done](const engine::net::NetworkEvent& e) {
        if (e.phase == "ended") done();
    }, p);
}

}  // namespace Libs::TestLib
