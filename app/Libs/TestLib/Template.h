#pragma once
// The check suites of the self-check mode: a suite is a source path under
// "Tests/" or "Libs/Tests/" (its file name begins with "Test") with optional
// set-up and tear-down hooks and checks (names beginning with "test") in
// source order. Each check carries the annotations written above it:
// "onlyDevice", "beforeOff", "afterOff", "waitEnd", "skip",
// "runTags: tag = true, other = false", "addBeforParam: v", "addAfterParam: v".
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace Libs::TestLib {

class Manager;

struct TestInfo {
    std::string fullTestName;  // suite name, "." and the check's name
    std::string name;          // the check's name
    engine::Array params;      // beforParams or afterParams
};

struct CheckDef {
    std::string name;
    std::function<void()> func;
    std::vector<std::string> annotations;
};

struct SuiteDef {
    std::string path;  // e.g. "Tests/Model/TestConfigManager.cpp"
    std::function<void(Manager&)> init;
    std::function<void()> beforeClass, afterClass;
    std::function<void(const TestInfo&)> beforeTest, afterTest;
    std::vector<CheckDef> checks;
    // Why the suite's source could not be read; such a suite has no checks.
    std::string openError;
};

// The suite registry is process-wide; registering a path again replaces it.
void registerSuite(SuiteDef suite);
void unregisterSuite(const std::string& path);
const std::vector<SuiteDef>& registeredSuites();

// The empty skeleton: a suite with every hook present and doing nothing.
SuiteDef Template(const std::string& path);

}  // namespace Libs::TestLib
