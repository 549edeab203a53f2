#pragma once
// JSON text to and from engine::Value. Decoding answers nothing on bad input
// instead of throwing: replies, saves and downloaded files may be garbage.
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Value.h"

namespace engine::data {

// nullopt on a syntax error, on trailing garbage, or on nesting deeper than
// maxJsonDepth (the bound of Value::parse, which every decoding goes through).
std::optional<Value> decode(std::string_view text);
using engine::maxJsonDepth;

// Object keys come out sorted (Value keeps them so); functions become null;
// invalid UTF-8 in texts is replaced, never an error.
std::string encode(const Value& value);
std::string encodeIndented(const Value& value, int indent = 2);

}  // namespace engine::data
