#include "engine/data/Json.h"

namespace engine::data {
namespace {

// Bracket depth outside strings; only a bound, the parser does the real checking.
bool tooDeep(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

}  // namespace

std::optional<Value> decode(std::string_view text) {
    if (tooDeep(text)) return std::nullopt;
    return Value::parse(text);
}

std::string encode(const Value& value) { return value.dump(); }

std::string encodeIndented(const Value& value, int indent) { return value.dump(indent < 0 ? 0 : indent); }

}  // namespace engine::data
