#pragma once
// Assertions, mock makers and random test values. Production code checks its
// arguments with the assertions; a failed one throws engine::Error whose text
// starts with "FAIL: " and names what was expected and what was found.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/core/Value.h"

namespace Utils {

using engine::Value;

struct Failure {
    std::optional<std::string> reason;
    std::optional<std::string> msg;
    std::optional<int> line;  // source line of the call, when known
};

// "FAIL: (unknown) (12.34ms): reason - msg (line)".
std::string failureText(const Failure& f);
[[noreturn]] void fail(const Failure& f);

// A null message means none was given.
void assertTrue(const Value& v, const Value& message = {});
void assertFalse(const Value& v, const Value& message = {});
void assertNil(const Value& v, const Value& message = {});
void assertNotNil(const Value& v, const Value& message = {});
// The third argument is a numeric tolerance or the message; see failures in the .cpp.
void assertEqual(const Value& expected, const Value& actual, const Value& toleranceOrMessage = {},
                 const Value& message = {});
void assertNotEqual(const Value& a, const Value& b, const Value& message = {});
// The limit comes first.
void assertGt(const Value& limit, const Value& value, const Value& message = {});
void assertGte(const Value& limit, const Value& value, const Value& message = {});
void assert_lt(const Value& limit, const Value& value, const Value& message = {});
void assertLte(const Value& limit, const Value& value, const Value& message = {});
void assertLen(int64_t n, const Value& value, const Value& message = {});
void assertNotLen(int64_t n, const Value& value, const Value& message = {});
// Patterns are the app's text patterns (escape character "%").
void assertMatch(std::string_view pattern, const Value& value, const Value& message = {});
void assertNotMatch(std::string_view pattern, const Value& value, const Value& message = {});

void assertTable(const Value& v, const Value& message = {});
void assertNotTable(const Value& v, const Value& message = {});
void assertBoolean(const Value& v, const Value& message = {});
void assertNotBoolean(const Value& v, const Value& message = {});
void assertNumber(const Value& v, const Value& message = {});
void assertNotNumber(const Value& v, const Value& message = {});
void assertString(const Value& v, const Value& message = {});
void assertNotString(const Value& v, const Value& message = {});
void assertFunction(const Value& v, const Value& message = {});
void assertNotFunction(const Value& v, const Value& message = {});
// The dynamic value has no coroutines or platform objects: these always see
// another kind.
void assertThread(const Value& v, const Value& message = {});
void assertNotThread(const Value& v, const Value& message = {});
void assertUserdata(const Value& v, const Value& message = {});
void assertNotUserdata(const Value& v, const Value& message = {});

void assertError(const std::function<void()>& fn, const Value& message = {});
// A one-shot timer that fails with "Waiting time has expired" unless cancelled.
engine::TimerId assertEndTime(const Value& message = {}, double ms = 500);
[[noreturn]] void error(const Value& message = {});

// Mock makers.
engine::Function newResultFunc(Value v);
// Calling the answer sets (*flags)[name] to true, then checks the arguments
// against `expected` (a function entry is called with the argument, anything
// else is compared; the first difference sets the flag to false) and answers
// result(args) when a result function is given.
engine::Function newCheckFunc(std::shared_ptr<Value> flags, std::string name, engine::Array expected = {},
                              engine::Function result = {});

// Random test values from the app's seedable generator.
void set_seed(uint64_t seed);
int64_t random_int(int64_t low, int64_t high);
int64_t random_int(int64_t n);  // 0 to n
bool random_bool();
double random_float(int64_t low, int64_t high);
// "low[,high] charset", e.g. "2,5 %l" or "10 a-f%d".
std::string random_string(std::string_view format);
engine::Array random_args(const engine::Array& formats);

}  // namespace Utils
