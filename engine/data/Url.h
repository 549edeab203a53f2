#pragma once
// Percent-encoding for URLs and form bodies.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::data {

// Keeps the unreserved characters (ASCII letters, digits, "-", ".", "_", "~");
// every other byte becomes "%XX" (upper-case hexadecimal).
std::string urlEscape(std::string_view text);
// Keeps only ASCII letters, digits and "_"; every other byte becomes "%xx"
// with lower-case hexadecimal digits (the game server's JSON fields).
std::string strictEncode(std::string_view text);
// "key=value" pairs joined by "&", every key and value passed through urlEscape.
std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields);
// Decodes "%XX" (either case); a "%" without two hexadecimal digits stays as
// it is. plusAsSpace reads "+" as a space, as form bodies and queries mean it.
std::string urlUnescape(std::string_view text, bool plusAsSpace = false);

}  // namespace engine::data
