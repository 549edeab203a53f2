/*
 * Forwards JSON decoding and encoding to Value.
 */
#include "engine/data/Json.h"

namespace engine::data {

std::optional<Value> decode(std::string_view text) { return Value::parse(text); }

std::string encode(const Value& value) { return value.dump(); }

// A negative indent would print one line; 0 still breaks lines.
std::string encodeIndented(const Value& value, int indent) { return value.dump(indent < 0 ? 0 : indent); }

}  // namespace engine::data
