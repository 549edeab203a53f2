/*
 * Hands path checks to the data layer and lets folder paths keep one closing slash.
 */
#include "engine/system/Confine.h"

#include "engine/data/SafePath.h"

namespace engine::system {

bool isSafeRelativePath(std::string_view relative) { return data::isSafeRelativePath(relative); }

std::optional<std::string> confine(const std::string& base, std::string_view relative) {
    return data::confinePath(base, relative);
}

std::optional<std::string> confineFolder(const std::string& base, std::string_view rel) {
    bool closing = !rel.empty() && rel.back() == '/';
    // "maps/" is checked as "maps"; a lone "/" becomes empty, which is no valid relative path.
    if (closing) rel.remove_suffix(1);
    auto path = confine(base, rel);
    if (path && closing) *path += '/';
    return path;
}

}  // namespace engine::system
