/*
 * Supplies the checks with assertions, recording functions and random inputs. An assertion returns
 * quietly on success; otherwise it builds a reason, which failWith joins with the caller's
 * optional message and passes to fail, where failureText formats it and an engine::Error is
 * thrown. A failure therefore ends the check at that point unless something catches it. The random
 * helpers draw from one shared generator through rng, so calling set_seed first makes their
 * results repeatable, and an extra draw shifts those after it. Malformed formats throw
 * engine::Error directly, without the FAIL text.
 */
#include "Libs/TestLib/Utils.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "engine/core/Error.h"
#include "engine/data/Pattern.h"
#include "engine/data/Random.h"

namespace Utils {
namespace {

std::string text(const Value& v) { return v.toString(); }

// A null message becomes no message, so failureText leaves out the " - " part; an empty text still
// counts as one.
std::optional<std::string> messageOf(const Value& message) {
    if (message.isNull()) return std::nullopt;
    return message.toString();
}

// The noreturn promise holds only because fail throws on every path.
[[noreturn]] void failWith(std::string reason, const Value& message) {
    fail({std::move(reason), messageOf(message), std::nullopt});
}

// Quoted form: between double quotes, with '"', '\' and line breaks escaped.
std::string quoted(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\' || c == '\n') out += '\\';
        out += c;
    }
    return out + "\"";
}

// Ordering of two values: numbers by value, texts by bytes; nullopt otherwise.
std::optional<int> compare(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        // Integers are compared as integers, since a double cannot tell neighbours apart beyond
        // 2^53.
        if (a.isInteger() && b.isInteger()) return a.asInt() < b.asInt() ? -1 : (a.asInt() > b.asInt() ? 1 : 0);
        double x = a.asNumber(), y = b.asNumber();
        // NaN has no order; the ordering assertions treat nullopt as a failure, whichever way they
        // point.
        if (std::isnan(x) || std::isnan(y)) return std::nullopt;
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (a.isText() && b.isText()) {
        int c = a.asText().compare(b.asText());
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    return std::nullopt;
}

// Text is measured in bytes, so a two-byte UTF-8 letter counts as 2; other values report their own
// size().
int64_t lengthOf(const Value& v) {
    if (v.isText()) return static_cast<int64_t>(v.asText().size());
    return static_cast<int64_t>(v.size());
}

void kindCheck(const Value& v, const char* kind, bool wanted, const Value& message) {
    // Going through string_view compares the characters, not the pointers.
    bool is = std::string_view(v.kindName()) == kind;
    if (is == wanted) return;
    if (wanted)
        failWith(std::string("Expected type ") + kind + " but got " + v.kindName(), message);
    failWith(std::string("Expected type other than ") + kind + " but got " + v.kindName(), message);
}

engine::data::Random& rng() { return engine::data::defaultRandom(); }

}  // namespace

std::string failureText(const Failure& f) {
    char ms[64];
    std::snprintf(ms, sizeof ms, " (%.2fms)", engine::runtime().getTimer());
    std::string out = "FAIL: (unknown)";
    out += ms;
    out += ": ";
    if (f.reason) out += *f.reason;
    if (f.msg) out += " - " + *f.msg;
    if (f.line) out += " (" + std::to_string(*f.line) + ")";
    return out;
}

void fail(const Failure& f) { throw engine::Error(failureText(f)); }

void assertTrue(const Value& v, const Value& message) {
    if (!v.truthy()) failWith("Expected success, got " + text(v) + ".", message);
}

void assertFalse(const Value& v, const Value& message) {
    if (v.truthy()) failWith("Expected false, got " + text(v), message);
}

void assertNil(const Value& v, const Value& message) {
    if (!v.isNull()) failWith("Expected nil, got " + text(v), message);
}

void assertNotNil(const Value& v, const Value& message) {
    if (v.isNull()) failWith("Expected non-nil value, got nil", message);
}

// The third argument has two uses: a text is the message, and the fourth argument is then ignored;
// a number is the tolerance, and the fourth is the message. Other kinds throw even when the values
// are equal, and so does null in third place with a message in the fourth. With both null the
// tolerance stays 0.
void assertEqual(const Value& expected, const Value& actual, const Value& toleranceOrMessage, const Value& message) {
    Value tolerance = 0;
    Value msg;
    if (toleranceOrMessage.isNull() && message.isNull()) {
    } else if (toleranceOrMessage.isText()) {
        msg = toleranceOrMessage;
    } else if (toleranceOrMessage.isNumber()) {
        tolerance = toleranceOrMessage;
        msg = message;
    } else {
        throw engine::Error("Neither a numeric tolerance nor string");
    }
    if (expected.isNumber() && actual.isNumber()) {
        // 1.0 against 1.05 with tolerance 0.1 differs by about 0.05 and passes. The negated <=
        // makes a NaN difference fail, where a plain > would let it through.
        if (!(std::fabs(expected.asNumber() - actual.asNumber()) <= tolerance.asNumber()))
            failWith("Expected " + text(expected) + " +/- " + text(tolerance) + ", got " + text(actual), msg);
        return;
    }
    if (!(expected == actual))
        failWith("Expected " + quoted(text(expected)) + ", got " + quoted(text(actual)), msg);
}

void assertNotEqual(const Value& a, const Value& b, const Value& message) {
    if (a == b) failWith("Expected something other than " + text(a), message);
}

// The limit comes first: assertGt(5, 7) compares 7 with 5, gets 1 and passes. Values that compare
// cannot order, such as a number and a text, fail here and in the three assertions below.
void assertGt(const Value& limit, const Value& value, const Value& message) {
    auto c = compare(value, limit);
    if (!c || *c <= 0) failWith("Expected a value > " + text(limit) + ", got " + text(value), message);
}

void assertGte(const Value& limit, const Value& value, const Value& message) {
    auto c = compare(value, limit);
    if (!c || *c < 0) failWith("Expected a value >= " + text(limit) + ", got " + text(value), message);
}

void assert_lt(const Value& limit, const Value& value, const Value& message) {
    auto c = compare(value, limit);
    if (!c || *c >= 0) failWith("Expected a value < " + text(limit) + ", got " + text(value), message);
}

void assertLte(const Value& limit, const Value& value, const Value& message) {
    auto c = compare(value, limit);
    if (!c || *c > 0) failWith("Expected a value <= " + text(limit) + ", got " + text(value), message);
}

void assertLen(int64_t n, const Value& value, const Value& message) {
    int64_t len = lengthOf(value);
    if (len != n)
        failWith("Expected #val == " + std::to_string(n) + ", was " + std::to_string(len), message);
}

void assertNotLen(int64_t n, const Value& value, const Value& message) {
    if (lengthOf(value) == n) failWith("Expected length other than " + std::to_string(n), message);
}

void assertMatch(std::string_view pattern, const Value& value, const Value& message) {
    std::string s = text(value);
    if (engine::data::find(s, pattern)) return;
    // Only the message is shortened, to 30 bytes; the search above saw the whole text.
    if (s.size() > 30) s = s.substr(0, 30) + "...";
    failWith("Expected string to match pattern " + std::string(pattern) + ", was " + s, message);
}

// Unlike assertMatch, this does not convert the value to text first, so a non-text value passes
// whatever the pattern.
void assertNotMatch(std::string_view pattern, const Value& value, const Value& message) {
    if (!value.isText() || !engine::data::find(value.asText(), pattern)) return;
    failWith("Should not match pattern " + std::string(pattern), message);
}

void assertTable(const Value& v, const Value& m) { kindCheck(v, "table", true, m); }
void assertNotTable(const Value& v, const Value& m) { kindCheck(v, "table", false, m); }
void assertBoolean(const Value& v, const Value& m) { kindCheck(v, "boolean", true, m); }
void assertNotBoolean(const Value& v, const Value& m) { kindCheck(v, "boolean", false, m); }
void assertNumber(const Value& v, const Value& m) { kindCheck(v, "number", true, m); }
void assertNotNumber(const Value& v, const Value& m) { kindCheck(v, "number", false, m); }
void assertString(const Value& v, const Value& m) { kindCheck(v, "string", true, m); }
void assertNotString(const Value& v, const Value& m) { kindCheck(v, "string", false, m); }
void assertFunction(const Value& v, const Value& m) { kindCheck(v, "function", true, m); }
void assertNotFunction(const Value& v, const Value& m) { kindCheck(v, "function", false, m); }
void assertThread(const Value& v, const Value& m) { kindCheck(v, "thread", true, m); }
void assertNotThread(const Value& v, const Value& m) { kindCheck(v, "thread", false, m); }
void assertUserdata(const Value& v, const Value& m) { kindCheck(v, "userdata", true, m); }
void assertNotUserdata(const Value& v, const Value& m) { kindCheck(v, "userdata", false, m); }

// Any exception satisfies this, even a failed assertion inside fn. The failure is raised after the
// try block, because inside it the catch would swallow it.
void assertError(const std::function<void()>& fn, const Value& message) {
    try {
        fn();
    } catch (...) {
        return;
    }
    failWith("Expected an error, got true", message);
}

// The failure is thrown from the timer callback, not to the caller, which carries on meanwhile.
// The message is captured by value because the callback runs after this call has returned.
engine::TimerId assertEndTime(const Value& message, double ms) {
    return engine::runtime().performWithDelay(ms, [message](const engine::TimerEvent&) {
        failWith("Waiting time has expired", message);
    });
}

void error(const Value& message) { fail({std::nullopt, messageOf(message), std::nullopt}); }

engine::Function newResultFunc(Value v) {
    return [v = std::move(v)](const engine::Array&) { return v; };
}

// Builds a function that records in flags, under name, whether it was called with the expected
// arguments. The key is written only on a call, so until then flags keeps what it held. With
// expected {1, "a"} and a call with 1 alone, the second argument is taken as null, differs from
// "a" and sets the flag to false. Extra arguments are not looked at, and result runs even after a
// mismatch.
engine::Function newCheckFunc(std::shared_ptr<Value> flags, std::string name, engine::Array expected,
                              engine::Function result) {
    // A missing pointer is checked as a null value, so it fails here rather than being
    // dereferenced in a later call.
    assertTable(flags ? *flags : Value());
    return [flags, name = std::move(name), expected = std::move(expected),
            result = std::move(result)](const engine::Array& args) -> Value {
        (*flags)[name] = true;
        for (size_t i = 0; i < expected.size(); ++i) {
            const Value& actual = i < args.size() ? args[i] : engine::nullValue();
            // An expected function does its own checking: its return value is ignored, and if it
            // throws, the flag stays true.
            if (expected[i].isFunction()) {
                expected[i].call({actual});
            } else if (!(expected[i] == actual)) {
                (*flags)[name] = false;
                break;
            }
        }
        return result ? result(args) : Value();
    };
}

void set_seed(uint64_t seed) { rng().seed(seed); }

int64_t random_int(int64_t low, int64_t high) { return rng().random(low, high); }

// Zero is always one end of the range: 5 draws from 0 to 5, -5 from -5 to 0.
int64_t random_int(int64_t n) { return n >= 0 ? rng().random(0, n) : rng().random(n, 0); }

bool random_bool() { return random_int(0, 1) == 1; }

// The whole part stops at high - 1 to leave room for the fraction: for 2 and 5 it is 2, 3 or 4. So
// low must be below high.
double random_float(int64_t low, int64_t high) {
    return static_cast<double>(random_int(low, high - 1)) + rng().random();
}

namespace {

// An upper-case class letter negates the class: 'd' matches digits, 'D' every other byte. A
// character that names no class matches only itself, which is how "%-" gives a plain hyphen.
bool classMatches(char cls, unsigned char c) {
    bool lower = std::islower(static_cast<unsigned char>(cls));
    bool m;
    switch (std::tolower(static_cast<unsigned char>(cls))) {
        case 'a': m = std::isalpha(c); break;
        case 'c': m = std::iscntrl(c); break;
        case 'd': m = std::isdigit(c); break;
        case 'g': m = std::isgraph(c); break;
        case 'l': m = std::islower(c); break;
        case 'p': m = std::ispunct(c); break;
        case 's': m = std::isspace(c); break;
        case 'u': m = std::isupper(c); break;
        case 'w': m = std::isalnum(c); break;
        case 'x': m = std::isxdigit(c); break;
        default: return static_cast<unsigned char>(cls) == c;
    }
    return lower ? m : !m;
}

}  // namespace

// The format is a length or "low,high", one space, then the character set. "5,10 a-z%d" gives 5 to
// 10 characters, each a lower-case letter or a digit.
std::string random_string(std::string_view format) {
    auto bad = [&] { throw engine::Error("Invalid random string spec: " + std::string(format)); };
    size_t i = 0;
    auto digits = [&](int64_t& out) {
        size_t start = i;
        out = 0;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i]))) {
            // Tested before multiplying, so the number stays near 10^9 at most and cannot
            // overflow.
            if (out > 100000000) bad();
            out = out * 10 + (format[i] - '0');
            ++i;
        }
        if (i == start) bad();
    };
    int64_t low = 0, high = 0;
    digits(low);
    high = low;
    if (i < format.size() && format[i] == ',') {
        ++i;
        digits(high);
    }
    if (i >= format.size() || format[i] != ' ') bad();
    std::string_view set = format.substr(i + 1);
    if (set.empty()) throw engine::Error("Cannot generate pattern from empty string.");
    if (low > high) bad();

    std::vector<unsigned char> chars;
    for (size_t k = 0; k < set.size(); ++k) {
        unsigned char c = static_cast<unsigned char>(set[k]);
        if (c == '%' && k + 1 < set.size()) {
            char cls = set[++k];
            // The counter is an int because an unsigned char would wrap at 255 and never end the
            // loop; the range loop below has the same need.
            for (int b = 0; b < 256; ++b)
                if (classMatches(cls, static_cast<unsigned char>(b))) chars.push_back(static_cast<unsigned char>(b));
        } else if (c == '-' && k > 0 && k + 1 < set.size()) {
            unsigned char x = static_cast<unsigned char>(set[k - 1]);
            unsigned char y = static_cast<unsigned char>(set[k + 1]);
            // At least one character must lie between the ends: "a-c" is accepted, while "a-b",
            // "a-a" and "c-a" throw.
            if (!(x + 1 < y)) throw engine::Error("Invalid character range: " + std::string(format));
            // The left end was added in the previous round, so this starts one past it; the step
            // after the loop skips the right end, added here.
            for (int b = x + 1; b <= y; ++b) chars.push_back(static_cast<unsigned char>(b));
            ++k;
        } else {
            // A '%' at the end, or a '-' at either end, stands for itself. Repeats are kept and
            // weight the draw: in "aab", 'a' is twice as likely as 'b'.
            chars.push_back(c);
        }
    }
    if (chars.empty()) throw engine::Error("Empty charset");
    // A fixed length uses no draw, so it does not shift the random sequence.
    int64_t len = low == high ? low : random_int(low, high);
    std::string out;
    out.reserve(static_cast<size_t>(len));
    for (int64_t n = 0; n < len; ++n)
        out += static_cast<char>(chars[static_cast<size_t>(random_int(0, static_cast<int64_t>(chars.size()) - 1))]);
    if (static_cast<int64_t>(out.size()) != len) throw engine::Error("Bad string gen");
    return out;
}

// Makes one value per format, in order; the format's kind picks the generator.
engine::Array random_args(const engine::Array& formats) {
    engine::Array out;
    for (const Value& format : formats) {
        if (format.isInteger()) {
            int64_t n = format.asInt();
            // A negative bound means a range around zero: 4 draws from 0 to 4, -4 from -4 to 4,
            // unlike random_int(-4), which stops at 0.
            out.emplace_back(n >= 0 ? random_int(0, n) : random_int(n, -n));
        } else if (format.isReal()) {
            double n = format.asNumber();
            double r = rng().random();
            // For -2.0 and r = 0.75 this is -2 + 0.75 * 4 = 1.
            out.emplace_back(n >= 0 ? r * n : n + r * (-2 * n));
        } else if (format.isText()) {
            out.emplace_back(random_string(format.asText()));
        } else if (format.isBool()) {
            out.emplace_back(random_bool());
        } else if (format.isFunction()) {
            out.emplace_back(format.call({rng().random()}));
        } else if (format.isObject() || format.isArray()) {
            // An object or array must carry its own generator under "__random"; it receives one
            // random number, as a plain function format does.
            const Value& gen = format.get("__random");
            if (!gen.isFunction()) throw engine::Error(std::string(format.kindName()) + " has no __random method");
            out.emplace_back(gen.call({rng().random()}));
        } else {
            throw engine::Error(std::string("Cannot randomly generate values of type ") + format.kindName() + ".");
        }
    }
    return out;
}

}  // namespace Utils
