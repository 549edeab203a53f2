#include "Libs/TestLib/SelfCheck.h"

#include <algorithm>
#include <filesystem>
#include <iostream>

#include "Libs/TestLib/EmptyScene.h"
#include "Libs/TestLib/IndexCreator.h"
#include "Libs/TestLib/Log.h"
#include "Libs/TestLib/Manager.h"
#include "Model/Loader/LoadManager.h"
#include "SQLiteHelper.h"
#include "Tests/Suites.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Zip.h"
#include "engine/system/Paths.h"

namespace Libs::TestLib::SelfCheck {

namespace sys = engine::system;
using engine::Value;

namespace {

void runChecks(bool first) {
    const size_t reached = LoadManager::isFinished() ? LoadManager::stepCount()
                                                     : static_cast<size_t>(std::max(0, LoadManager::currentStep()));
    Log::info("START-UP " + std::to_string(reached) + " / " + std::to_string(LoadManager::stepCount()) +
              (LoadManager::isStopped() ? " stopped" : ""));
    const IndexCreator::Options where{{"Tests/", "Libs/Tests/"}, kIndex};
    Value index = first ? IndexCreator::create(where) : IndexCreator::load(kIndex);
    // A lost or cut index (a crash while it was written, an older build) is
    // built again rather than ending the run early with fewer checks.
    auto checksIn = [](const Value& suites) {
        size_t n = 0;
        for (const auto& suite : suites.asArray()) n += suite.get("funcs").size();
        return n;
    };
    if (!first) {
        const Value fresh = IndexCreator::create(where);
        if (index.size() < fresh.size() || checksIn(index) < checksIn(fresh)) {
            Log::error("TEST. The stored index lacks checks; it was built again");
            index = fresh;
        }
    }
    if (checksIn(index) == 0) {
        Log::error("TEST. No checks to run: the index is empty");
        engine::runtime().requestExit(1);
        return;
    }
    RunOptions o;
    o.indexTests = index;
    o.isShowReport = !Manager::isNeedRunTests();
    o.tags = {"serverLogsOff", "withoutComments"};
    Manager::get().run(o);
}

// The checks run against a started app: they begin once the start-up steps
// have all ended (or the start has stopped).
void whenStarted(std::function<bool()> isDone, std::function<void()> fn) {
    if (!isDone || isDone()) return fn();
    engine::runtime().performWithDelay(10, [isDone, fn](const engine::TimerEvent&) { whenStarted(isDone, fn); });
}

}  // namespace

void start(const StartUp& startUp) {
    ::Tests::registerSuites();
    EmptyScene::registerScene();
    if (startUp.runSteps) startUp.runSteps();

    // The sample catalogue is opened from a copy, so checks that write to it
    // leave the resources as they were.
    const std::string sample = sys::pathForFile(kSampleCatalog, sys::BaseDir::Resource);
    const std::string copy = sys::pathForFile("sample_catalog.db", sys::BaseDir::Temporary);
    std::error_code ec;
    std::filesystem::copy_file(sample, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec || !catalog().open(copy)) std::cout << "Error! sample catalogue: " << sample << std::endl;

    const bool first = Manager::get().isFirstTest();
    if (!first) return whenStarted(startUp.isDone, [] { runChecks(false); });
    const char* archive = Const::SCANWORD_TYPE == "fantom" ? kSampleArchiveFantom : kSampleArchive;
    auto result = engine::data::extract(sys::pathForFile(archive, sys::BaseDir::Resource),
                                        sys::baseDirPath(sys::BaseDir::Documents));
    if (!result.ok) {
        std::cout << "Error!" << std::endl;
        return;
    }
    whenStarted(startUp.isDone, [] { runChecks(true); });
}

}  // namespace Libs::TestLib::SelfCheck
