#pragma once
// The checks behind engine::system::confine, kept here so archive extraction
// (which cannot depend on the system facility) uses the very same rules.
#include <optional>
#include <string>
#include <string_view>

namespace engine::data {

// A non-empty relative path of plain components separated by single "/",
// without "." or "..", backslashes, NUL or a drive letter.
bool isSafeRelativePath(std::string_view relative);

// base + "/" + relative when relative is safe and no component of it that
// exists on disk is a symlink (checked with lstat, never followed).
std::optional<std::string> confinePath(const std::string& base, std::string_view relative);

}  // namespace engine::data
