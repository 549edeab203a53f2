#include <gtest/gtest.h>

#include <cstdlib>

#include <new>
#include <nlohmann/json.hpp>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

using namespace engine;

// Faulty code of three kinds, each in a function of its own that a trace must name.
[[gnu::noinline]] int readsPastTheEnd(const std::vector<int>& v) { return v.at(v.size() + 3); }
[[gnu::noinline]] int readsAMissingKey(const nlohmann::json& j) { return j.at("missing").get<int>(); }
[[gnu::noinline]] void runsOutOfMemory() { throw std::bad_alloc(); }

class RuntimeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
    }
};

TEST_F(RuntimeTest, TimersFireInDueOrderAndCancelIsSafe) {
    std::vector<std::string> log;
    auto& rt = runtime();
    rt.performWithDelay(300, [&](const TimerEvent&) { log.push_back("c300"); });
    rt.performWithDelay(100, [&](const TimerEvent&) { log.push_back("a100"); });
    rt.performWithDelay(100, [&](const TimerEvent&) { log.push_back("b100"); });
    TimerId dropped = rt.performWithDelay(200, [&](const TimerEvent&) { log.push_back("never"); });
    EXPECT_TRUE(rt.cancelTimer(dropped));
    EXPECT_FALSE(rt.cancelTimer(dropped));
    EXPECT_FALSE(rt.cancelTimer(0));
    rt.advance(99);
    EXPECT_TRUE(log.empty());
    rt.advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a100", "b100"}));
    rt.advance(1000);
    EXPECT_EQ(log, (std::vector<std::string>{"a100", "b100", "c300"}));
}

TEST_F(RuntimeTest, RepeatingTimerCountsAndPauses) {
    auto& rt = runtime();
    std::vector<double> at;
    TimerId id = rt.performWithDelay(200, [&](const TimerEvent& e) { at.push_back(e.time); }, 3);
    rt.advance(450);
    rt.pauseTimer(id);
    rt.advance(1000);
    EXPECT_EQ(at.size(), 2u);
    rt.resumeTimer(id);
    rt.advance(150);
    ASSERT_EQ(at.size(), 3u);
    EXPECT_DOUBLE_EQ(at[2], 1600);
    EXPECT_FALSE(rt.isTimerActive(id));
}

TEST_F(RuntimeTest, EnterFrameKeyedOnceAndRemovable) {
    auto& rt = runtime();
    int calls = 0;
    int key = 0;
    rt.addEnterFrame(&key, [&](double) { calls++; });
    rt.addEnterFrame(&key, [&](double) { calls++; });
    rt.advance(1000);
    EXPECT_EQ(calls, 60);
    rt.removeEnterFrame(&key);
    rt.advance(1000);
    EXPECT_EQ(calls, 60);
}

TEST_F(RuntimeTest, UnhandledErrorsReachListenersWithTrace) {
    auto& rt = runtime();
    UnhandledError seen;
    rt.addUnhandledErrorListener([&](const UnhandledError& e) {
        seen = e;
        return true;
    });
    rt.performWithDelay(10, [](const TimerEvent&) { throw Error("boom"); });
    rt.advance(20);
    EXPECT_EQ(seen.message, "boom");
    EXPECT_FALSE(seen.stackTrace.empty());
    EXPECT_TRUE(rt.unprocessedErrors().empty());
}

// A standard or library exception carries no stack of its own; the report
// still names the code that threw it, not the loop that caught it.
TEST_F(RuntimeTest, StandardExceptionsAreTracedWhereThrown) {
    auto& rt = runtime();
    UnhandledError seen;
    rt.addUnhandledErrorListener([&](const UnhandledError& e) {
        seen = e;
        return true;
    });
    struct Case { const char* function; std::function<void()> fault; };
    const Case cases[] = {
        {"readsPastTheEnd", [] { readsPastTheEnd({1, 2}); }},
        {"readsAMissingKey", [] { readsAMissingKey(nlohmann::json::object()); }},
        {"runsOutOfMemory", [] { runsOutOfMemory(); }},
    };
    for (const auto& c : cases) {
        seen = {};
        rt.guard(c.fault);
        EXPECT_FALSE(seen.message.empty()) << c.function;
        EXPECT_NE(seen.stackTrace.find(c.function), std::string::npos) << seen.stackTrace;
    }
    // Code catching an exception itself can ask for its throw site too.
    try {
        readsPastTheEnd({});
    } catch (const std::out_of_range& e) {
        EXPECT_NE(thrownStackTrace(e).find("readsPastTheEnd"), std::string::npos);
    }
}

// A crash report names the project's files as the project does, not by
// the path of the machine that built it.
TEST_F(RuntimeTest, StackTracesNameProjectFilesRelativeToTheProject) {
    const std::string trace = captureStackTrace();
    EXPECT_NE(trace.find(" at tests/engine/core/runtime_test.cpp:"), std::string::npos) << trace;
    const char* source = std::getenv("TARVEL_SOURCE_DIR");
    if (source && *source) {
        EXPECT_EQ(trace.find(source), std::string::npos) << trace;
    }
    EXPECT_EQ(trace.find("/../"), std::string::npos) << trace;
}

TEST_F(RuntimeTest, UnhandledErrorWithoutListenerIsKept) {
    auto& rt = runtime();
    rt.post([] { throw std::runtime_error("lost"); });
    rt.advance(0);
    ASSERT_EQ(rt.unprocessedErrors().size(), 1u);
    EXPECT_EQ(rt.unprocessedErrors()[0].message, "lost");
}

TEST_F(RuntimeTest, KeyEventsGoToNewestListenerFirst) {
    auto& rt = runtime();
    std::vector<int> order;
    rt.addKeyListener([&](const KeyEvent&) { order.push_back(1); return false; });
    rt.addKeyListener([&](const KeyEvent&) { order.push_back(2); return true; });
    EXPECT_TRUE(rt.dispatchKey({"back", "up", ""}));
    EXPECT_EQ(order, (std::vector<int>{2}));
}

TEST(ValueTest, JsonRoundTripAndAccess) {
    auto v = Value::object({{"a", 1}, {"b", "текст"}, {"c", Value::array({1.5, true, nullptr})}});
    auto parsed = Value::parse(v.dump());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, v);
    EXPECT_EQ(v.get("a").asInt(), 1);
    EXPECT_EQ(v.get("missing").kind(), Value::Kind::Null);
    EXPECT_FALSE(Value::parse("{bad").has_value());
    Value f = [](const Array& args) -> Value { return args.size(); };
    EXPECT_EQ(f.call({1, 2}).asInt(), 2);
}

// A listener that an earlier one of the same dispatch removes must not be
// called later in that dispatch, for every kind of listener the loop calls.
TEST_F(RuntimeTest, AListenerRemovedDuringADispatchIsNotCalledInIt) {
    // Each case resets the runtime: reach it afresh, never through a reference kept from before.
    struct Case {
        const char* kind;
        std::function<void(std::vector<std::string>&)> run;
    };
    const Case cases[] = {
        {"key",
         [&](std::vector<std::string>& log) {
             int later = 0;
             // Keys go to the newest listener first: the one added last removes the older one.
             later = runtime().addKeyListener([&](const KeyEvent&) {
                 log.push_back("removed one");
                 return false;
             });
             runtime().addKeyListener([&](const KeyEvent&) {
                 log.push_back("remover");
                 runtime().removeKeyListener(later);
                 return false;
             });
             runtime().dispatchKey({"a", "down", "a"});
         }},
        {"system",
         [&](std::vector<std::string>& log) {
             int later = 0;
             runtime().addSystemListener([&](const SystemEvent&) {
                 log.push_back("remover");
                 runtime().removeSystemListener(later);
             });
             later = runtime().addSystemListener([&](const SystemEvent&) { log.push_back("removed one"); });
             runtime().dispatchSystem("applicationSuspend");
         }},
        {"enterFrame",
         [&](std::vector<std::string>& log) {
             static int keyA, keyB;
             runtime().addEnterFrame(&keyA, [&](double) {
                 log.push_back("remover");
                 runtime().removeEnterFrame(&keyB);
             });
             runtime().addEnterFrame(&keyB, [&](double) { log.push_back("removed one"); });
             runtime().runFrame();
             runtime().runFrame();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        std::vector<std::string> log;
        c.run(log);
        EXPECT_EQ(log, std::vector<std::string>(std::string(c.kind) == "enterFrame" ? 2 : 1, "remover"));
    }
}

// runFor moves virtual time no faster than a frame per real frame while
// outside work is pending, and at full speed once nothing is.
TEST_F(RuntimeTest, RunForWaitsForPendingOutsideWorkInRealTime) {
    auto& rt = runtime();
    int polls = 0;
    int waitedMs = 0;
    rt.addIoWaiter([&](int maxMs) {
        ++polls;
        if (polls > 6) return false;  // the transfer has ended
        waitedMs += maxMs;
        return true;
    });
    int frames = 0;
    rt.addEnterFrame(&frames, [&](double) { ++frames; });
    EXPECT_TRUE(rt.runFor(1000));
    EXPECT_NEAR(rt.getTimer(), 1000, 1e-6);
    EXPECT_GE(frames, 59);
    EXPECT_NEAR(polls, 60, 1);  // asked once a frame
    EXPECT_GT(waitedMs, 6 * 10) << "each pending frame may wait up to a frame's time";
    int code = 0;
    rt.performWithDelay(100, [&](const TimerEvent&) { rt.requestExit(4); });
    EXPECT_FALSE(rt.runFor(1000));
    code = rt.exitCode();
    EXPECT_EQ(code, 4);
    EXPECT_LT(rt.getTimer(), 1200);
}
