#pragma once
// MD5 digests as lower-case hexadecimal text (file identity, not security).
#include <optional>
#include <string>
#include <string_view>

namespace engine::data {

std::string md5Hex(std::string_view bytes);
// nullopt when the file cannot be read.
std::optional<std::string> md5FileHex(const std::string& path);

}  // namespace engine::data
