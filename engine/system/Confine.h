#pragma once
// Every path built from outside data (catalogue rows, archive entries, picture
// names) passes through here, so such a name can never reach above its folder.
#include <optional>
#include <string>
#include <string_view>

namespace engine::system {

// The lexical half of confine(): a non-empty relative path of plain components
// separated by single "/", without "." or "..", backslashes, NUL or a drive
// letter.
bool isSafeRelativePath(std::string_view relative);

// base + "/" + relative when relative is safe (as above) and no component of it
// that exists on disk is a symlink; nothing otherwise. Never answers base
// itself.
std::optional<std::string> confine(const std::string& base, std::string_view relative);

// confine() for a folder path that may end in one "/" (catalogue folders are
// stored so); the answer then ends in "/" too.
std::optional<std::string> confineFolder(const std::string& base, std::string_view relative);

}  // namespace engine::system
