/*
 * Drives the self-check runner inside one process: made-up suites are registered, indexed into a
 * file and run through repeated simulated launches until the runner reports its failure count. A
 * launch puts a new Manager in place of the old one, so progress has to carry over through files.
 * The relauncher is replaced by a callback that raises a flag, and the runtime is pumped until
 * that flag or the final count appears. The last test uses a device harness and checks which
 * errors of a run reach the crash log.
 */
#include <gtest/gtest.h>

#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Libs/TestLib/IndexCreator.h"
#include "Libs/TestLib/Manager.h"
#include "Libs/TestLib/Template.h"
#include "Libs/TestLib/Utils.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

using engine::Value;
using namespace Libs::TestLib;

namespace {

std::string docs(const std::string& name) {
    return engine::system::pathForFile(name, engine::system::BaseDir::Documents);
}

// Suites under a folder of their own, so the app's suites stay out of the index.
class SelfCheckTest : public ::testing::Test {
protected:
    // testDeviceOnly depends on this environment: here it is logged as "Only device" and counted
    // as skipped, while a default harness is a device.
    static engine::testing::HarnessOptions simulator() {
        engine::testing::HarnessOptions o;
        o.environment = "simulator";
        return o;
    }
    SelfCheckTest() : h(simulator()) {}
    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        SuiteDef a = Template("Check/Sample/TestFirst.cpp");
        a.beforeTest = [this](const TestInfo& i) {
            calls.push_back("before:" + i.name + (i.params.empty() ? "" : ":" + i.params[0].toString()));
        };
        a.afterTest = [this](const TestInfo& i) { calls.push_back("after:" + i.name); };
        // One check per outcome: pass with a parameter, failure, skip by tag, a tag overriding
        // "skip", device only, and a name without the "test" prefix that must stay out of the
        // index.
        a.checks = {
            {"testPasses", [this] { calls.push_back("run:testPasses"); }, {"addBeforParam: 7"}},
            {"testFails", [] { Utils::assertEqual(1, 2, "one is not two"); }, {}},
            {"testSkippedByTag", [this] { calls.push_back("run:testSkippedByTag"); },
             {"runTags: serverLogsOff = false"}},
            {"testRunDespiteSkip", [this] { calls.push_back("run:testRunDespiteSkip"); },
             {"skip", "runTags: serverLogsOff = true"}},
            {"testDeviceOnly", [this] { calls.push_back("run:testDeviceOnly"); }, {"onlyDevice", "waitEnd"}},
            {"helperNotACheck", [] {}, {}},
        };
        registerSuite(a);
        SuiteDef b = Template("Check/Sample/TestSecond.cpp");
        b.checks = {
            {"testWaitsAndEnds",
             [this] {
                 // The check body returns at once; "waitEnd" keeps it open until onNextTest is
                 // called 500 ms later. testNeverEnds below makes no such call, so it runs into
                 // the 10000 wait limit.
                 engine::runtime().performWithDelay(500, [this](const engine::TimerEvent&) {
                     calls.push_back("ended:testWaitsAndEnds");
                     Manager::get().onNextTest();
                 });
             },
             {"waitEnd", "afterOff"}},
            {"testNeverEnds", [] {}, {"waitEnd", "oddModifier"}},
        };
        registerSuite(b);
        registerSuite(Template("Check/Sample/Helper.cpp"));  // not a suite: its name lacks "Test"
        // A real relaunch would replace the test process, so only a flag is raised and launch()
        // plays the next start.
        Manager::setRelauncher([this] { relaunched = true; });
        Manager::setOnFinish([this](int f) { failed = f; });
    }
    // The hooks and checks capture this fixture, so suites and callbacks must be gone before it is
    // destroyed.
    void TearDown() override {
        unregisterSuite("Check/Sample/TestFirst.cpp");
        unregisterSuite("Check/Sample/TestSecond.cpp");
        unregisterSuite("Check/Sample/Helper.cpp");
        Manager::setRelauncher({});
        Manager::setOnFinish({});
    }
    // One launch: a fresh runner that knows only what the files say.
    void launch() {
        relaunched = false;
        // Dropping the old runner's memory is what makes this a new launch; the position in the
        // run has to come from the files.
        Manager::get() = Manager();
        // The index is built only at the start of a run; later launches load the same file, so the
        // order of checks can't shift midway.
        if (Manager::get().isFirstTest()) IndexCreator::create({{"Check/"}, "Tests.Index"});
        RunOptions o;
        o.indexTests = IndexCreator::load("Tests.Index");
        o.isShowReport = true;
        // With serverLogsOff on, a check tagged "serverLogsOff = false" is skipped and one tagged
        // "= true" runs even though it also says "skip".
        o.tags = {"serverLogsOff", "withoutComments"};
        Manager::get().run(o);
        // The limit of 20000 must stay above the 10000 the runner itself waits, or testNeverEnds
        // would be cut off before it is reported.
        h.runUntil([this] { return relaunched || failed >= 0; }, 20000);
        ++launches;
    }
    engine::testing::Harness h;
    std::vector<std::string> calls;
    bool relaunched = false;
    // -1 means the run has not finished; a finished run sets 0 or more, which ends the loop over
    // launches.
    int failed = -1, launches = 0;
};

TEST_F(SelfCheckTest, IndexKeepsOrderAnnotationsAndOnlyChecks) {
    testing::internal::CaptureStdout();
    Value index = IndexCreator::create({{"Check/"}, "Tests.Index"});
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("WARNING: TEST. Modifier \"oddModifier\" not recognized. Check/Sample/TestSecond.cpp line 2"),
              std::string::npos);
    // Three suites match "Check/", but Helper.cpp is left out by its name.
    ASSERT_EQ(index.size(), 2u);
    EXPECT_EQ(index.at(0).get("module").asText(), "Check.Sample.TestFirst");
    EXPECT_EQ(index.at(0).get("name").asText(), "CheckSampleTestFirst");
    const Value& funcs = index.at(0).get("funcs");
    ASSERT_EQ(funcs.size(), 5u);
    EXPECT_EQ(funcs.at(0).get("name").asText(), "CheckSampleTestFirst.testPasses");
    // "addBeforParam: 7" arrives as a number in an array, which the before hook later prints as
    // "before:testPasses:7".
    EXPECT_EQ(funcs.at(0).get("beforParams"), Value::array({7}));
    EXPECT_EQ(funcs.at(2).get("runTags").get("serverLogsOff"), Value(false));
    EXPECT_TRUE(funcs.at(4).get("onlyDevice").asBool());
    EXPECT_TRUE(funcs.at(4).get("waitEnd").asBool());
    EXPECT_EQ(IndexCreator::load("Tests.Index"), index);
}

TEST_F(SelfCheckTest, ARunAcrossLaunchesReportsFailuresAndStartsOverAfterwards) {
    while (failed < 0 && launches < 20) launch();
    ASSERT_EQ(failed, 2) << "testFails and testNeverEnds";
    // Seven checks less testSkippedByTag make six launches, plus the finishing one. testDeviceOnly
    // still takes a launch of its own although it counts as skipped.
    EXPECT_EQ(launches, 7) << "one per check not skipped by its tags, and the last that finishes";

    // testFails has a "before" entry but no "after": the after hook is not called once the check
    // has thrown. testDeviceOnly leaves no entry because its hooks don't run either.
    EXPECT_EQ(calls, (std::vector<std::string>{"before:testPasses:7", "run:testPasses", "after:testPasses",
                                               "before:testFails", "before:testRunDespiteSkip",
                                               "run:testRunDespiteSkip", "after:testRunDespiteSkip",
                                               "ended:testWaitsAndEnds"}));

    auto vars = Value::parse(*engine::system::readFile(docs("test_variables.json")));
    ASSERT_TRUE(vars);
    // The finished run leaves this mark in the file, and the first-test check at the end sees a
    // new run.
    EXPECT_TRUE(vars->get("reset").asBool());
    EXPECT_EQ(vars->get("cntTotalTests").asInt(), 7);
    EXPECT_EQ(vars->get("cntSkippedTests").asInt(), 2);

    const std::string report = *engine::system::readFile(docs("test_report.txt"));
    // Total 7 less 2 skipped gives 5 run, of which 3 passed and 2 failed. The text stops before
    // the seconds, which may vary.
    const std::string head =
        "\nErrors:     2\nSuccess:    3\nTotal run:  5\nTotal:      7\nSkipped:    2\nTime:       00:00:";
    EXPECT_EQ(report.substr(0, head.size()), head);
    EXPECT_NE(report.find("filterTests = {\"CheckSampleTestFirst.testFails\",\"CheckSampleTestSecond.testNeverEnds\",}"),
              std::string::npos);
    EXPECT_NE(report.find("one is not two"), std::string::npos);
    EXPECT_NE(report.find("Waiting time has expired"), std::string::npos);
    EXPECT_NE(report.find("CheckSampleTestSecond.testNeverEnds wait time is more 10000"), std::string::npos);
    // The list belongs to the last Manager alone, so one entry means the finishing launch opened
    // the report.
    EXPECT_EQ(Manager::get().openedInEditor(), std::vector<std::string>{docs("test_report.txt")});

    // These lines come from different launches, so the log has to grow across them rather than
    // start anew each time.
    const std::string logs = *engine::system::readFile(docs("test_logs.txt"));
    EXPECT_NE(logs.find("Skip         CheckSampleTestFirst.testSkippedByTag"), std::string::npos);
    EXPECT_NE(logs.find("Only device CheckSampleTestFirst.testDeviceOnly"), std::string::npos);
    EXPECT_NE(logs.find("Error!!!     CheckSampleTestFirst.testFails"), std::string::npos);

    // The next launch starts a new run.
    EXPECT_TRUE(Manager::get().isFirstTest());
}

TEST_F(SelfCheckTest, ConflictingTagsAreAnError) {
    SuiteDef c = Template("Check/Sample/TestConflict.cpp");
    // With both tags on, the first asks for the check to run and the second for it to be skipped,
    // so neither can win.
    c.checks = {{"testBoth", [] {}, {"runTags: serverLogsOff = true, withoutComments = false"}}};
    registerSuite(c);
    // Only the conflicting suite may be left in the index, so that the error can't come from
    // another check. TearDown unregisters these two again.
    unregisterSuite("Check/Sample/TestFirst.cpp");
    unregisterSuite("Check/Sample/TestSecond.cpp");
    IndexCreator::create({{"Check/"}, "Tests.Index"});
    RunOptions o;
    o.indexTests = IndexCreator::load("Tests.Index");
    o.tags = {"serverLogsOff", "withoutComments"};
    try {
        Manager::get().run(o);
        FAIL() << "no error";
    } catch (const engine::Error& e) {
        EXPECT_NE(std::string(e.what()).find("conflict tags"), std::string::npos);
    }
    unregisterSuite("Check/Sample/TestConflict.cpp");
}

}  // namespace

// On a device every unhandled error becomes a crash report, but a check failing
// during a self-check run belongs to its report only.
TEST(SelfCheckOnDevice, AFailingCheckIsNoCrashReport) {
    engine::testing::Harness h;  // a device, not a simulator
    engine::runtime().setExitOnUnhandled(false);
    SuiteDef s = Template("Check/Device/TestCrash.cpp");
    s.checks = {{"testFails", [] { Utils::assertEqual(1, 2, "one is not two"); }, {}}};
    registerSuite(s);
    std::vector<std::string> reports;
    CrashLog::init({[&](const CrashLog::CrashReport& r) { reports.push_back(r.errorMessage); },
                    [] { return std::string("[]"); }});
    bool relaunched = false;
    Manager::setRelauncher([&] { relaunched = true; });
    Manager::get() = Manager();
    RunOptions o;
    o.indexTests = IndexCreator::create({{"Check/Device/"}, "Tests.Index"});
    Manager::get().run(o);
    h.runUntil([&] { return relaunched; }, 5000);
    EXPECT_TRUE(relaunched);
    // The streamed front() is evaluated only when the expectation fails, that is when there is an
    // element to read.
    EXPECT_TRUE(reports.empty()) << reports.front();
    EXPECT_TRUE(engine::native::pendingAlerts().empty()) << "no crash alert either";
    EXPECT_NE(engine::system::readFile(docs("test_report.txt")).value_or("").find("one is not two"), std::string::npos);
    // Outside a run the crash log takes errors again.
    engine::runtime().guard([] { throw engine::Error("after the run"); });
    // Exactly one entry shows both halves: the failed check added nothing, and the later error was
    // taken.
    EXPECT_EQ(reports, std::vector<std::string>{"after the run"});
    // The callbacks refer to locals of this test, so they are dropped before it returns.
    CrashLog::dispose();
    Manager::setRelauncher({});
    unregisterSuite("Check/Device/TestCrash.cpp");
}
