/*
 * Runs the step loader on a simulated clock with fake modules whose behaviour each test chooses. A
 * test registers modules by path, adds them in running order, starts the chain and moves the timer
 * on; the events it receives gather in a list and the session log serves as a second witness. The
 * numbers that recur are a 30000 ms limit for a step and a 100 ms gap before the next one. Fakes
 * are kept in a map outside the fixture, so the setup clears it.
 */
#include "Model/Loader/LoadManager.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Loader/Adapters/UniversalAdapter.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Device.h"

using engine::Value;
using Model::Loader::Adapters::UniversalAdapter;

namespace {

// How a fake step behaves when started.
struct Fake {
    // AtOnce and Error end the step from inside init, without and with an error flag. Never leaves
    // it to the time-out, an adapter or the test itself, and Throw raises out of init.
    enum End { AtOnce, Never, Error, Throw } end = AtOnce;
    std::optional<bool> isInit;  // absent: the module offers no isInit
    int inits = 0;
    int memberCalls = 0;
    // Holds the arguments of the latest "run" call.
    engine::Array memberArgs;
};
// Module callbacks look their fake up here by name on each call and write their counters back, so
// a test can read them afterwards.
std::map<std::string, Fake>& fakes() {
    static std::map<std::string, Fake> f;
    return f;
}

Fake fake(Fake::End end, std::optional<bool> isInit = std::nullopt) {
    Fake f;
    f.end = end;
    f.isInit = isInit;
    return f;
}

// Stores the behaviour first and then registers a factory, which builds the module when the loader
// asks for it. The fake's entry has to stay in the map as long as the module is in use.
void registerFake(const std::string& name, Fake fake = {}) {
    fakes()[name] = fake;
    LoadManager::registerModule(name, [name] {
        auto m = std::make_shared<LoadManager::StepModule>(name);
        // The end callback passed in is ignored; the step is ended through the manager by its
        // path, which is the route modules without the callback use.
        m->init = [name](const LoadManager::OnEnd&, const Value&) {
            Fake& f = fakes()[name];
            ++f.inits;
            if (f.end == Fake::AtOnce) LoadManager::tryEndLoadModule(name);
            if (f.end == Fake::Error) LoadManager::tryEndLoadModule(name, Value::object({{"isError", true}}));
            if (f.end == Fake::Throw) throw engine::Error("step broke");
        };
        // The check is attached when the module is built, but its answer is read from the map at
        // each call.
        if (fakes()[name].isInit) m->isInit = [name] { return *fakes()[name].isInit; };
        m->members["run"] = [name](const engine::Array& args) {
            ++fakes()[name].memberCalls;
            fakes()[name].memberArgs = args;
        };
        return m;
    });
}

// "at" is the runtime timer when the event arrived, "time" the value the event itself carried; the
// first test compares the two.
struct Seen {
    std::string phase, name;
    int64_t id = 0, count = 0;
    double at = 0, time = 0;
};

class LoadManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        // Fixes the platform, on which the choice of supported steps depends.
        engine::system::setDevice(engine::system::defaultDevice("android"));
        fakes().clear();
    }
    // The first step begins inside this call, so the list can already hold an event when it
    // returns.
    void start() {
        LoadManager::startLoadAllModules([this](const Value& e) {
            seen.push_back({e.get("phase").asText(), e.get("name").asText(), e.get("id").asInt(),
                            e.get("count").asInt(), engine::runtime().getTimer(), e.get("time").asNumber()});
        });
    }
    // Start times in order of arrival, from which the gaps between steps can be read.
    std::vector<double> beganAt() const {
        std::vector<double> out;
        for (const auto& s : seen)
            if (s.phase == "began") out.push_back(s.at);
        return out;
    }
    int finalizes() const {
        int n = 0;
        for (const auto& s : seen) n += s.phase == "finalize";
        return n;
    }
    // Reduces the session log to its module entries, written as "type:path", and skips entries
    // without options.
    static std::vector<std::string> journal() {
        std::vector<std::string> out;
        for (const auto& e : SessionLog::entries())
            if (e.type == "loadModule" && e.options)
                out.push_back(e.options->get("type").asText() + ":" + e.options->get("name").asText());
        return out;
    }
    std::vector<Seen> seen;
};

}  // namespace

TEST_F(LoadManagerTest, StepsFollowOneAnother100MsApartAndTheLastFinalizesAtOnce) {
    for (const char* n : {"Test.Runner.A", "Test.Runner.B", "Test.Runner.C"}) {
        registerFake(n);
        LoadManager::add(n);
    }
    start();
    // The first step has already ended here, yet there is one event: an ending brings no event of
    // its own.
    ASSERT_EQ(seen.size(), 1u);  // step 1 inside the start call
    engine::runtime().advance(1000);
    // Three instant steps with two gaps start at 0, 100 and 200. The finish also comes at 200, not
    // 300, because no gap follows the last step.
    EXPECT_EQ(beganAt(), (std::vector<double>{0, 100, 200}));
    ASSERT_EQ(seen.back().phase, "finalize");
    EXPECT_EQ(seen.back().name, "LoadManager");
    EXPECT_EQ(seen.back().at, 200);
    EXPECT_EQ(seen.back().time, 200);
    // Events carry the last part of the path, "B" for "Test.Runner.B", and number the steps from
    // 1.
    EXPECT_EQ(seen[1].name, "B");
    EXPECT_EQ(seen[1].id, 2);
    EXPECT_EQ(seen[1].count, 3);
    EXPECT_TRUE(LoadManager::isFinished());
}

TEST_F(LoadManagerTest, AHangingStepTimesOutAndALateEndChangesNothing) {
    registerFake("Test.Hang.A", fake(Fake::Never));
    registerFake("Test.Hang.B");
    registerFake("Test.Hang.C", fake(Fake::Never));
    for (const char* n : {"Test.Hang.A", "Test.Hang.B", "Test.Hang.C"}) LoadManager::add(n);
    start();
    // Keeps hold of A's module so that it can report its end long after its time is up.
    auto a = LoadManager::loadedModule("Test.Hang.A");
    // One millisecond short of the limit nothing has moved; the next one times A out.
    engine::runtime().advance(29999);
    EXPECT_EQ(beganAt().size(), 1u);
    engine::runtime().advance(1);
    EXPECT_EQ(journal(), (std::vector<std::string>{"timeout:Test.Hang.A"}));
    engine::runtime().advance(200);
    ASSERT_EQ(beganAt().size(), 3u);  // B ended at once, C began 100 ms after it
    EXPECT_EQ(beganAt()[1], 30100);
    EXPECT_EQ(beganAt()[2], 30200);
    // C is running now, and A's late end must not be taken for C's.
    a->tryEndLoadModule();  // A's end after its time-out
    engine::runtime().advance(200);
    EXPECT_EQ(beganAt().size(), 3u);
    EXPECT_EQ(finalizes(), 0);
    // C began at 30200 and so times out at 60200; the clock now reaches 60400, which gives exactly
    // one finish.
    engine::runtime().advance(30000);
    EXPECT_EQ(finalizes(), 1);
}

// The first end is accepted and starts the gap. The second falls within the gap and must not start
// B again or jump to C; the third comes while B runs and must not end it.
TEST_F(LoadManagerTest, AStepEndingTwiceNeitherSkipsNorRepeatsAStep) {
    registerFake("Test.Twice.A", fake(Fake::Never));
    registerFake("Test.Twice.B", fake(Fake::Never));
    registerFake("Test.Twice.C", fake(Fake::Never));
    for (const char* n : {"Test.Twice.A", "Test.Twice.B", "Test.Twice.C"}) LoadManager::add(n);
    start();
    auto a = LoadManager::loadedModule("Test.Twice.A");
    a->tryEndLoadModule();
    a->tryEndLoadModule();  // during the gap
    engine::runtime().advance(100);
    a->tryEndLoadModule();  // while B runs
    engine::runtime().advance(500);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].name, "B");
    EXPECT_EQ(fakes()["Test.Twice.B"].inits, 1);
    EXPECT_EQ(LoadManager::currentStep(), 2);
}

TEST_F(LoadManagerTest, CriticalStepsStopOnlyWhileNotInitialised) {
    // A critical step that fails or times out stops the chain unless its own isInit answers true.
    // A module without isInit counts as not initialised. The journal entry is written whether or
    // not the chain goes on.
    struct Case {
        const char* name;
        Fake::End end;
        std::optional<bool> isInit;
        bool goesOn;
        std::string journalEntry;
    } cases[] = {
        {"Test.Crit.ErrorNotInit", Fake::Error, false, false, "errorOnEndLoadModule:Test.Crit.ErrorNotInit"},
        {"Test.Crit.ErrorNoIsInit", Fake::Error, std::nullopt, false, "errorOnEndLoadModule:Test.Crit.ErrorNoIsInit"},
        {"Test.Crit.ErrorButInit", Fake::Error, true, true, "errorOnEndLoadModule:Test.Crit.ErrorButInit"},
        {"Test.Crit.TimeoutButInit", Fake::Never, true, true, "timeout:Test.Crit.TimeoutButInit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // SetUp does not empty this list, so events of the previous row would be counted again.
        seen.clear();
        registerFake(c.name, fake(c.end, c.isInit));
        registerFake("Test.Crit.After");
        LoadManager::Options critical;
        critical.isCritical = true;
        LoadManager::add(c.name, critical);
        LoadManager::add("Test.Crit.After");
        start();
        // Enough for a time-out at 30000, the gap of 100 and the instant step after it.
        engine::runtime().advance(31000);
        EXPECT_EQ(finalizes(), c.goesOn ? 1 : 0);
        EXPECT_EQ(fakes()["Test.Crit.After"].inits, c.goesOn ? 1 : 0);
        EXPECT_EQ(LoadManager::isStopped(), !c.goesOn);
        EXPECT_EQ(journal(), std::vector<std::string>{c.journalEntry});
        EXPECT_TRUE(engine::native::pendingAlerts().empty());
    }
}

// The stopped state is final: after the alert the module reports its end, and still no finish
// follows.
TEST_F(LoadManagerTest, ACriticalTimeOutAlertsWithTheModulePathAndStaysStopped) {
    registerFake("Model.Loader.Adapters.TestCatalogue", fake(Fake::Never, false));
    LoadManager::Options critical;
    critical.isCritical = true;
    LoadManager::add("Model.Loader.Adapters.TestCatalogue", critical);
    start();
    engine::runtime().advance(30000);
    ASSERT_EQ(engine::native::pendingAlerts().size(), 1u);
    const auto* alert = engine::native::topAlert();
    EXPECT_EQ(alert->title, "Error");
    // The message names the full path, unlike the events, which carry its last part.
    EXPECT_EQ(alert->message,
              "Закончилось время ожидания загрузки модуля Model.Loader.Adapters.TestCatalogue. Перезапустите "
              "приложение.");
    EXPECT_EQ(alert->buttons, std::vector<std::string>{"Ок"});
    LoadManager::loadedModule("Model.Loader.Adapters.TestCatalogue")->tryEndLoadModule();
    engine::runtime().advance(1000);
    EXPECT_EQ(finalizes(), 0);
    EXPECT_TRUE(LoadManager::isStopped());
}

TEST_F(LoadManagerTest, UnhandledErrorsAreJournaledAndHandledUnlessACriticalStepIsPending) {
    registerFake("Test.Err.Plain", fake(Fake::Throw));
    registerFake("Test.Err.Critical", fake(Fake::Never, false));
    LoadManager::add("Test.Err.Plain");
    LoadManager::Options critical;
    critical.isCritical = true;
    LoadManager::add("Test.Err.Critical", critical);
    start();  // Plain throws inside its init: reported, handled, ended by its time-out
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    EXPECT_EQ(journal(), std::vector<std::string>{"error:Test.Err.Plain"});
    // A throw out of init does not end the step, so the plain one takes its full 30000 and the
    // critical one begins after the gap, at 30100.
    engine::runtime().advance(30100);
    ASSERT_EQ(LoadManager::currentStep(), 2);
    // Raises an error through the runtime's own error handling, outside the code of both steps.
    engine::runtime().guard([] { throw engine::Error("late"); });
    EXPECT_EQ(engine::runtime().unprocessedErrors().size(), 1u);  // not handled during the pending critical step
}

TEST_F(LoadManagerTest, RegistrationChecksAndPlatforms) {
    EXPECT_THROW(LoadManager::startLoadAllModules([](const Value&) {}), engine::Error);
    // The throw is asserted above; this second call is there to read the message. It also shows
    // that a refused start leaves the state as it was.
    try {
        LoadManager::startLoadAllModules([](const Value&) {});
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "ERROR: LoadManager has empty 'moduleList'");
    }
    EXPECT_THROW(LoadManager::add(""), engine::Error);
    registerFake("Test.Plat.Both");
    registerFake("Test.Plat.IosOnly");
    LoadManager::Options iosOnly;
    iosOnly.supportedPlatforms = {"ios"};
    LoadManager::add("Test.Plat.IosOnly", iosOnly);
    LoadManager::add("Test.Plat.Both");
    // An empty callback is refused even with steps in the list, and the proper start that follows
    // still works.
    EXPECT_THROW(LoadManager::startLoadAllModules({}), engine::Error);
    start();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen[0].name, "Both");
    // The step for the other platform is left out of the count as well as out of the run.
    EXPECT_EQ(seen[0].count, 1);
    EXPECT_EQ(fakes()["Test.Plat.IosOnly"].inits, 0);
}

// Both fakes would hang if their init ran, so a finish within 1000 ms proves that the adapter
// ended the steps. Without a member name it calls nothing; with "run" it passes its stored
// arguments on. The module's own init is bypassed in both cases.
TEST_F(LoadManagerTest, UniversalAdapterCallsTheNamedMemberOrNothingAndEndsTheStep) {
    registerFake("Test.Adapter.NoMethod", fake(Fake::Never));
    registerFake("Test.Adapter.Method", fake(Fake::Never));
    LoadManager::Options none;
    none.adapter = UniversalAdapter::create();
    LoadManager::add("Test.Adapter.NoMethod", none);
    LoadManager::Options run;
    run.adapter = UniversalAdapter::create("run", {1, "x"});
    LoadManager::add("Test.Adapter.Method", run);
    start();
    engine::runtime().advance(1000);
    EXPECT_EQ(finalizes(), 1);
    EXPECT_EQ(fakes()["Test.Adapter.NoMethod"].inits, 0);
    EXPECT_EQ(fakes()["Test.Adapter.NoMethod"].memberCalls, 0);
    EXPECT_EQ(fakes()["Test.Adapter.Method"].inits, 0);
    EXPECT_EQ(fakes()["Test.Adapter.Method"].memberCalls, 1);
    EXPECT_EQ(fakes()["Test.Adapter.Method"].memberArgs, (engine::Array{1, "x"}));
}

TEST_F(LoadManagerTest, ModulesLoadOncePerRunAndAnUnknownPathRaises) {
    int loads = 0;
    LoadManager::registerModule("Test.Load.Once", [&loads] {
        ++loads;
        return std::make_shared<LoadManager::StepModule>("Test.Load.Once");
    });
    auto first = LoadManager::loadModule("Test.Load.Once");
    // Compares shared pointers, so the second load has to return the very same object.
    EXPECT_EQ(LoadManager::loadModule("Test.Load.Once"), first);
    EXPECT_EQ(loads, 1);
    EXPECT_THROW(LoadManager::loadModule("Test.Load.Missing"), engine::Error);
    // No test registers these two paths, so the manager must know them by itself.
    EXPECT_TRUE(LoadManager::isRegistered("Model.Loader.Adapters.LoaderDb"));
    EXPECT_TRUE(LoadManager::isRegistered("onScreenKeyboard"));
}

// A critical step holding an alert waits for the player as long as it takes;
// its time counts again once the alert is answered.
TEST_F(LoadManagerTest, AStepWaitingOnAnAlertDoesNotTimeOut) {
    const std::string name = "Model.Loader.Adapters.TestCatalogue";
    // Registered by hand because the fakes have no mode that raises an alert and then waits.
    LoadManager::registerModule(name, [name] {
        auto m = std::make_shared<LoadManager::StepModule>(name);
        m->init = [](const LoadManager::OnEnd&, const Value&) {
            engine::native::showAlert("Ошибка целостности БД", "waiting", {"Закрыть", "Удалить"});
        };
        // Says it is not initialised, so a time-out of this critical step would stop the chain.
        m->isInit = [] { return false; };
        return m;
    });
    LoadManager::Options critical;
    critical.isCritical = true;
    LoadManager::add(name, critical);
    start();
    // More than three times the limit passes while the alert is open, and the step is still
    // pending.
    engine::runtime().advance(95000);
    ASSERT_EQ(engine::native::pendingAlerts().size(), 1u);
    EXPECT_EQ(engine::native::topAlert()->title, "Ошибка целостности БД");
    EXPECT_FALSE(LoadManager::isStopped());
    ASSERT_TRUE(engine::native::answerAlert(1));
    // Answering the alert does not end the step, so its clock runs on and the ordinary time-out
    // alert follows within 31000 ms.
    engine::runtime().advance(31000);
    ASSERT_EQ(engine::native::pendingAlerts().size(), 1u);
    EXPECT_EQ(engine::native::topAlert()->title, "Error");
    EXPECT_TRUE(LoadManager::isStopped());
}
