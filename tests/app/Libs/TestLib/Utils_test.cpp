#include "Libs/TestLib/Utils.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

using engine::Value;

namespace {

class UtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
    }
    // The message of the error fn raises ("" when none).
    static std::string raised(const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            return e.what();
        }
        return "";
    }
};

TEST_F(UtilsTest, FailureTexts) {
    const std::string head = R"(^FAIL: \(unknown\) \(\d+\.\d\dms\): )";
    struct Case {
        const char* name;
        std::function<void()> check;
        std::string expected;  // regex after the head; empty: the check passes
    };
    std::string longText(40, 'x');
    const Case cases[] = {
        {"TrueOfFalse", [] { Utils::assertTrue(false); }, R"(Expected success, got false\.$)"},
        {"TrueWithMessage", [] { Utils::assertTrue(Value(), "ready"); }, R"(Expected success, got nil\. - ready$)"},
        {"FalseOfText", [] { Utils::assertFalse("x"); }, "Expected false, got x$"},
        {"NilOfNumber", [] { Utils::assertNil(3); }, "Expected nil, got 3$"},
        {"NotNilOfFalse", [] { Utils::assertNotNil(false); }, ""},
        {"NotNilOfNil", [] { Utils::assertNotNil(Value()); }, "Expected non-nil value, got nil$"},
        {"NumberOfDigits", [] { Utils::assertNumber("12"); }, "Expected type number but got string$"},
        {"NumberOfMissing", [] { Utils::assertNumber(Value(), "x"); }, "Expected type number but got nil - x$"},
        {"NotTable", [] { Utils::assertNotTable(Value::array()); }, "Expected type other than table but got table$"},
        {"GtLimitFirst", [] { Utils::assertGt(0, 0); }, R"(Expected a value > 0, got 0$)"},
        {"Gte", [] { Utils::assertGte(5, 4); }, R"(Expected a value >= 5, got 4$)"},
        {"Lt", [] { Utils::assert_lt(5, 5); }, R"(Expected a value < 5, got 5$)"},
        {"LteOfText", [] { Utils::assertLte(5, "a"); }, R"(Expected a value <= 5, got a$)"},
        {"EqualWithin", [] { Utils::assertEqual(1.0, 1.05, 0.1); }, ""},
        {"EqualTextThirdIsMessage", [] { Utils::assertEqual(1.0, 1.05, "m"); }, R"(Expected 1 \+/- 0, got 1\.05 - m$)"},
        {"EqualQuoted", [] { Utils::assertEqual("a\"b\\", "c\nd"); }, R"(Expected "a\\"b\\\\", got "c\\
d"$)"},
        {"NotEqual", [] { Utils::assertNotEqual(2, 2.0); }, "Expected something other than 2$"},
        {"Len", [] { Utils::assertLen(3, Value::array({1, 2})); }, R"(Expected #val == 3, was 2$)"},
        {"LenOfTextIsBytes", [] { Utils::assertLen(4, "жж"); }, ""},
        {"NotLen", [] { Utils::assertNotLen(0, ""); }, "Expected length other than 0$"},
        {"MatchTextForm", [] { Utils::assertMatch("^%d+$", 123); }, ""},
        {"MatchCut", [longText] { Utils::assertMatch("^y", longText); },
         "Expected string to match pattern \\^y, was x{30}\\.\\.\\.$"},
        {"NotMatchOfNumber", [] { Utils::assertNotMatch("%d", 5); }, ""},
        {"NotMatch", [] { Utils::assertNotMatch("%d", "a1"); }, "Should not match pattern %d$"},
        {"Error", [] { Utils::assertError([] {}); }, "Expected an error, got true$"},
        {"ErrorRaised", [] { Utils::assertError([] { throw engine::Error("x"); }); }, ""},
        {"ErrorNoReason", [] { Utils::error("boom"); }, " - boom$"},
        {"Userdata", [] { Utils::assertUserdata(Value::object()); }, "Expected type userdata but got table$"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = raised(c.check);
        if (c.expected.empty())
            EXPECT_EQ(text, "");
        else
            EXPECT_TRUE(std::regex_search(text, std::regex(head + c.expected))) << text;
    }
}

TEST_F(UtilsTest, TheTimeIsTheRunningTimeAndToleranceNeedsANumber) {
    engine::runtime().advance(1234.5);
    Utils::Failure f{"why", "what", 7};
    std::string t = Utils::failureText(f);
    EXPECT_TRUE(std::regex_match(t, std::regex(R"(FAIL: \(unknown\) \(1234\.\d\dms\): why - what \(7\))"))) << t;
    EXPECT_EQ(raised([] { Utils::assertEqual(1, 2, Value(), "m"); }), "Neither a numeric tolerance nor string");
}

TEST_F(UtilsTest, EndTimeFailsLaterUnlessCancelled) {
    Utils::assertEndTime("slow", 500);
    engine::TimerId cancelled = Utils::assertEndTime("fast");
    engine::runtime().cancelTimer(cancelled);
    engine::runtime().advance(499);
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    engine::runtime().advance(2);
    ASSERT_EQ(engine::runtime().unprocessedErrors().size(), 1u);
    EXPECT_NE(engine::runtime().unprocessedErrors()[0].message.find("Waiting time has expired - slow"), std::string::npos);
}

TEST_F(UtilsTest, CheckFunctionsFlagTheirCalls) {
    auto flags = std::make_shared<Value>(Value::object());
    auto save = Utils::newCheckFunc(flags, "save", {1, "a"}, Utils::newResultFunc(42));
    EXPECT_EQ(save({1, "a", "extra"}), Value(42));
    EXPECT_EQ(flags->get("save"), Value(true));
    save({1, "b"});
    EXPECT_EQ(flags->get("save"), Value(false));

    // An assertion among the expected arguments raises instead of clearing the flag.
    Value isNumber = Value([](const engine::Array& a) {
        Utils::assertNumber(a.at(0));
        return Value();
    });
    auto load = Utils::newCheckFunc(flags, "load", {isNumber});
    EXPECT_NE(raised([&] { load({"x"}); }).find("Expected type number but got string"), std::string::npos);
    EXPECT_EQ(flags->get("load"), Value(true));
    EXPECT_NE(raised([] { Utils::newCheckFunc(nullptr, "x"); }).find("Expected type table but got nil"), std::string::npos);
}

TEST_F(UtilsTest, RandomStrings) {
    Utils::set_seed(7);
    std::set<size_t> lengths;
    for (int i = 0; i < 200; ++i) {
        std::string s = Utils::random_string("2,5 %l");
        lengths.insert(s.size());
        for (char c : s) EXPECT_TRUE(c >= 'a' && c <= 'z');
    }
    EXPECT_EQ(lengths, (std::set<size_t>{2, 3, 4, 5}));
    for (char c : Utils::random_string("50 a-c")) EXPECT_TRUE(c >= 'a' && c <= 'c');
    EXPECT_EQ(Utils::random_string("3 -"), "---");
    struct Bad {
        const char* format;
        const char* message;
    };
    const Bad bad[] = {{"x %l", "Invalid random string spec: x %l"},
                       {"5", "Invalid random string spec: 5"},
                       {"5 ", "Cannot generate pattern from empty string."},
                       {"5 c-a", "Invalid character range: 5 c-a"}};
    for (const auto& b : bad) EXPECT_EQ(raised([&] { Utils::random_string(b.format); }), b.message);

    engine::Array args = Utils::random_args({10, -3, true, "4 %d"});
    EXPECT_GE(args[0].asInt(), 0);
    EXPECT_LE(args[0].asInt(), 10);
    EXPECT_GE(args[1].asInt(), -3);
    EXPECT_LE(args[1].asInt(), 3);
    EXPECT_TRUE(args[2].isBool());
    EXPECT_EQ(args[3].asText().size(), 4u);
    EXPECT_EQ(raised([] { Utils::random_args({Value()}); }), "Cannot randomly generate values of type nil.");
    EXPECT_EQ(raised([] { Utils::random_args({Value::object()}); }), "table has no __random method");
}

}  // namespace
