#pragma once
// The one dynamic value of the engine: scene params, event tables, journal
// options and analytics arguments are open-ended tables, so they travel as this.
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine {

// Deepest nesting of arrays and objects any JSON decoding accepts. Conversion
// recurses once a level, so deeper input must be refused before it starts.
inline constexpr int maxJsonDepth = 512;

class Value;
using Array = std::vector<Value>;
using Object = std::map<std::string, Value, std::less<>>;
using Function = std::function<Value(const Array& args)>;

class Value {
public:
    enum class Kind { Null, Bool, Integer, Real, Text, Array, Object, Function };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned i) : v_(static_cast<int64_t>(i)) {}
    Value(long i) : v_(static_cast<int64_t>(i)) {}
    Value(long long i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned long i) : v_(static_cast<int64_t>(i)) {}
    Value(unsigned long long i) : v_(static_cast<int64_t>(i)) {}
    Value(double d) : v_(d) {}
    Value(float d) : v_(static_cast<double>(d)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(std::string_view s) : v_(std::string(s)) {}
    Value(Array a) : v_(std::move(a)) {}
    Value(Object o) : v_(std::move(o)) {}
    Value(Function f) : v_(std::move(f)) {}
    template <typename F,
              typename = std::enable_if_t<std::is_invocable_r_v<Value, F, const Array&> &&
                                          !std::is_convertible_v<F, std::string_view> &&
                                          !std::is_same_v<std::decay_t<F>, Value>>>
    Value(F f) : v_(Function(std::move(f))) {}

    // Object literal: Value::object({{"a", 1}, {"b", "x"}}).
    static Value object(std::initializer_list<std::pair<const std::string, Value>> items = {});
    static Value array(std::initializer_list<Value> items = {});

    Kind kind() const { return static_cast<Kind>(v_.index()); }
    const char* kindName() const;
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isReal() const { return kind() == Kind::Real; }
    bool isNumber() const { return isInteger() || isReal(); }
    bool isText() const { return kind() == Kind::Text; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isFunction() const { return kind() == Kind::Function; }

    // Lua-like truth: only null and false are false.
    bool truthy() const { return !(isNull() || (isBool() && !std::get<bool>(v_))); }

    // Typed reads with a fallback when the kind differs.
    bool asBool(bool fallback = false) const;
    int64_t asInt(int64_t fallback = 0) const;     // reals are truncated
    double asNumber(double fallback = 0) const;    // integers widen
    std::string asText(std::string fallback = "") const;  // only texts
    std::string toString() const;                  // any kind, for printing

    const Array& asArray() const;   // empty array if not an array
    const Object& asObject() const; // empty object if not an object
    Array& mutArray();              // turns the value into an array if needed
    Object& mutObject();            // turns the value into an object if needed
    const Function* function() const;

    // Object access. operator[] on a non-object makes it one.
    Value& operator[](std::string_view key);
    const Value& get(std::string_view key) const;  // null value when absent
    bool has(std::string_view key) const;
    void erase(std::string_view key);
    // Array access.
    Value& operator[](size_t index);
    const Value& at(size_t index) const;  // null value when out of range
    void push(Value v);
    size_t size() const;  // elements of an array or object, else 0

    // Calls a function value; a non-function answers null.
    Value call(const Array& args = {}) const;

    bool operator==(const Value& other) const;  // functions compare by identity only if same object
    bool operator!=(const Value& other) const { return !(*this == other); }

    // Functions become null; so do levels below maxJsonDepth (nothing decoded
    // reaches them), so the conversions never run out of stack.
    nlohmann::json toJson() const;
    static Value fromJson(const nlohmann::json& j);
    std::string dump(int indent = -1) const;
    // Decodes JSON text; nullopt on any syntax error, on trailing garbage and
    // on nesting deeper than maxJsonDepth.
    static std::optional<Value> parse(std::string_view text);

private:
    nlohmann::json toJson(int depth) const;
    static Value fromJson(const nlohmann::json& j, int depth);

    std::variant<std::monostate, bool, int64_t, double, std::string, Array, Object, Function> v_;
};

const Value& nullValue();

}  // namespace engine
