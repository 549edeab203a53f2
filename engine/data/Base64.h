#pragma once
// Standard Base64 (alphabet ending in "+" and "/", "=" padding).
#include <string>
#include <string_view>

namespace engine::data {

std::string base64Encode(std::string_view bytes);
// Whitespace (line breaks included) is skipped; the padding may be left off.
// Any other character outside the alphabet, misplaced padding or an
// impossible length gives empty bytes.
std::string base64Decode(std::string_view text);

}  // namespace engine::data
