/*
 * Implements a dynamic value held in one variant, with reads that fall back, writes that convert,
 * and JSON in both directions. kind() is the variant's index, so the Kind enum and the variant's
 * alternatives must keep the same order. Const lookups answer shared empty objects on a mismatch,
 * while the mutable accessors replace the content with the container they need. Text comes in
 * through a depth check, the JSON parser and fromJson, and goes out through toJson and the
 * serializer.
 */
#include "engine/core/Value.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace engine {

// One shared constant, so get() and at() can return a reference even when there is nothing to
// refer to.
const Value& nullValue() {
    static const Value v;
    return v;
}

Value Value::object(std::initializer_list<std::pair<const std::string, Value>> items) {
    Object o;
    // A repeated key keeps its last value.
    for (auto& kv : items) o.insert_or_assign(kv.first, kv.second);
    return Value(std::move(o));
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

const char* Value::kindName() const {
    switch (kind()) {
        case Kind::Null: return "nil";
        case Kind::Bool: return "boolean";
        case Kind::Integer:
        case Kind::Real: return "number";
        case Kind::Text: return "string";
        case Kind::Array:
        case Kind::Object: return "table";
        case Kind::Function: return "function";
    }
    return "nil";
}

bool Value::asBool(bool fallback) const { return isBool() ? std::get<bool>(v_) : fallback; }

// Truncates toward zero, so -2.7 gives -2. NaN, infinities and reals of magnitude 9.2e18 or more
// give the fallback: the int64 range ends near 9.22e18, and casting a double beyond it is
// undefined.
int64_t Value::asInt(int64_t fallback) const {
    if (isInteger()) return std::get<int64_t>(v_);
    if (isReal()) {
        double d = std::get<double>(v_);
        if (std::isfinite(d) && std::fabs(d) < 9.2e18) return static_cast<int64_t>(d);
    }
    return fallback;
}

double Value::asNumber(double fallback) const {
    if (isInteger()) return static_cast<double>(std::get<int64_t>(v_));
    if (isReal()) return std::get<double>(v_);
    return fallback;
}

std::string Value::asText(std::string fallback) const {
    return isText() ? std::get<std::string>(v_) : fallback;
}

std::string Value::toString() const {
    switch (kind()) {
        case Kind::Null: return "nil";
        case Kind::Bool: return std::get<bool>(v_) ? "true" : "false";
        case Kind::Integer: return std::to_string(std::get<int64_t>(v_));
        case Kind::Real: {
            double d = std::get<double>(v_);
            // Whole reals print without a fraction, so 3.0 gives "3", while 2.5 goes through the
            // JSON writer. So do larger magnitudes, and NaN and infinity, which come out as
            // "null".
            if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<int64_t>(d));
            return nlohmann::json(d).dump();
        }
        case Kind::Text: return std::get<std::string>(v_);
        case Kind::Function: return "function";
        default: return dump();
    }
}

const Array& Value::asArray() const {
    static const Array empty;
    return isArray() ? std::get<Array>(v_) : empty;
}

const Object& Value::asObject() const {
    static const Object empty;
    return isObject() ? std::get<Object>(v_) : empty;
}

Array& Value::mutArray() {
    // Any content of another kind is discarded here, along with references into it.
    if (!isArray()) v_ = Array{};
    return std::get<Array>(v_);
}

Object& Value::mutObject() {
    if (!isObject()) v_ = Object{};
    return std::get<Object>(v_);
}

const Function* Value::function() const { return isFunction() ? &std::get<Function>(v_) : nullptr; }

Value& Value::operator[](std::string_view key) {
    auto& o = mutObject();
    auto it = o.find(key);
    // The lookup works on the view itself; a string is built only when the key is new. An absent
    // key is inserted as null, so even reading through this operator adds it; get() does not.
    if (it == o.end()) it = o.emplace(std::string(key), Value()).first;
    return it->second;
}

const Value& Value::get(std::string_view key) const {
    if (!isObject()) return nullValue();
    const auto& o = std::get<Object>(v_);
    auto it = o.find(key);
    return it == o.end() ? nullValue() : it->second;
}

bool Value::has(std::string_view key) const {
    if (!isObject()) return false;
    const auto& o = std::get<Object>(v_);
    return o.find(key) != o.end();
}

void Value::erase(std::string_view key) {
    if (!isObject()) return;
    auto& o = std::get<Object>(v_);
    auto it = o.find(key);
    if (it != o.end()) o.erase(it);
}

Value& Value::operator[](size_t index) {
    auto& a = mutArray();
    // Writing past the end fills the gap with nulls: index 3 on a one-element array makes four
    // elements. Growth may move the elements, so references taken earlier can dangle.
    if (index >= a.size()) a.resize(index + 1);
    return a[index];
}

const Value& Value::at(size_t index) const {
    if (!isArray()) return nullValue();
    const auto& a = std::get<Array>(v_);
    return index < a.size() ? a[index] : nullValue();
}

void Value::push(Value v) { mutArray().push_back(std::move(v)); }

size_t Value::size() const {
    if (isArray()) return std::get<Array>(v_).size();
    if (isObject()) return std::get<Object>(v_).size();
    return 0;
}

Value Value::call(const Array& args) const {
    // An empty std::function would throw when called, so it answers null like a non-function.
    if (auto f = function(); f && *f) return (*f)(args);
    return Value();
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        // Two integers compare exactly, since as doubles 2^53 and 2^53 + 1 would look equal. A
        // mixed pair widens, so 1 equals 1.0.
        if (isInteger() && other.isInteger()) return std::get<int64_t>(v_) == std::get<int64_t>(other.v_);
        return asNumber() == other.asNumber();
    }
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::Null: return true;
        case Kind::Bool: return std::get<bool>(v_) == std::get<bool>(other.v_);
        case Kind::Text: return std::get<std::string>(v_) == std::get<std::string>(other.v_);
        case Kind::Array: return std::get<Array>(v_) == std::get<Array>(other.v_);
        case Kind::Object: return std::get<Object>(v_) == std::get<Object>(other.v_);
        // A copied function is unequal to its source, and so is a copied array or object that
        // contains one.
        case Kind::Function: return this == &other;
        default: return false;
    }
}

nlohmann::json Value::toJson() const { return toJson(0); }

nlohmann::json Value::toJson(int depth) const {
    // The outermost container has depth 0, so 512 nested levels survive and the 513th becomes
    // null. Scalars are not cut.
    if ((isArray() || isObject()) && depth >= maxJsonDepth) return nullptr;
    switch (kind()) {
        case Kind::Null: return nullptr;
        case Kind::Bool: return std::get<bool>(v_);
        case Kind::Integer: return std::get<int64_t>(v_);
        case Kind::Real: {
            double d = std::get<double>(v_);
            // JSON has no NaN or infinity, so they do not survive a round trip.
            if (!std::isfinite(d)) return nullptr;
            return d;
        }
        case Kind::Text: return std::get<std::string>(v_);
        case Kind::Array: {
            auto j = nlohmann::json::array();
            for (const auto& e : std::get<Array>(v_)) j.push_back(e.toJson(depth + 1));
            return j;
        }
        case Kind::Object: {
            auto j = nlohmann::json::object();
            for (const auto& [k, e] : std::get<Object>(v_)) j[k] = e.toJson(depth + 1);
            return j;
        }
        case Kind::Function: return nullptr;
    }
    return nullptr;
}

Value Value::fromJson(const nlohmann::json& j) { return fromJson(j, 0); }

Value Value::fromJson(const nlohmann::json& j, int depth) {
    // Parsed text was already bounded by tooDeep; this protects callers that pass in a json tree
    // directly.
    if (j.is_structured() && depth >= maxJsonDepth) return Value();
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return Value(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return Value(j.get<int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<uint64_t>();
            // The parser stores non-negative integers as unsigned. Above INT64_MAX a cast would
            // turn negative, so the value becomes a real and may lose its low digits.
            if (u > static_cast<uint64_t>(INT64_MAX)) return Value(static_cast<double>(u));
            return Value(static_cast<int64_t>(u));
        }
        case nlohmann::json::value_t::number_float: return Value(j.get<double>());
        case nlohmann::json::value_t::string: return Value(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(fromJson(e, depth + 1));
            return Value(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            Object o;
            for (auto it = j.begin(); it != j.end(); ++it) o.insert_or_assign(it.key(), fromJson(it.value(), depth + 1));
            return Value(std::move(o));
        }
        default: return Value();
    }
}

std::string Value::dump(int indent) const {
    // The serializer's default handler throws on invalid UTF-8; this one substitutes the
    // replacement character. An indent of -1 gives a single line.
    return toJson().dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

// Bracket depth outside strings. Only a bound: the parser does the real
// checking, and in valid JSON every bracket outside a string is structure.
bool tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // Brackets within strings do not count. A backslash skips the next character, so an
        // escaped quote does not end the string.
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly 512 open brackets pass, matching the cut in fromJson.
            if (++depth > maxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            // A stray closer can take this below zero, but the parser rejects such text.
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Value> Value::parse(std::string_view text) {
    // Must come before the conversion, which would silently turn the deepest levels into nulls
    // instead of refusing the text.
    if (tooDeep(text)) return std::nullopt;
    // With exceptions off, a syntax error yields a discarded value.
    auto j = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return fromJson(j);
}

}  // namespace engine
