/*
 * Decides whether a relative path stays below a base directory and builds the joined path. The
 * text is checked first, without touching the disk; only then does confinePath look for symlinks,
 * one component at a time.
 */
#include "engine/data/SafePath.h"

#include <sys/stat.h>

#include <filesystem>

namespace engine::data {

bool isSafeRelativePath(std::string_view rel) {
    if (rel.empty()) return false;
    if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos) return false;
    if (rel.front() == '/') return false;
    if (rel.size() >= 2 && rel[1] == ':' &&
        ((rel[0] >= 'a' && rel[0] <= 'z') || (rel[0] >= 'A' && rel[0] <= 'Z')))
        return false;
    size_t start = 0;
    for (;;) {
        size_t slash = rel.find('/', start);
        std::string_view part = rel.substr(start, slash == std::string_view::npos ? rel.size() - start : slash - start);
        // An empty part comes from "a//b" or a trailing "/", so both are refused.
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return true;
}

std::optional<std::string> confinePath(const std::string& base, std::string_view rel) {
    if (base.empty() || !isSafeRelativePath(rel)) return std::nullopt;
    // Made absolute and normalised, so the result does not change with a later change of the
    // working directory.
    std::string path = std::filesystem::absolute(base).lexically_normal().string();
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Walk the components without following links: a symlink anywhere below
    // the base could point outside it.
    size_t start = 0;
    bool onDisk = true;
    for (;;) {
        size_t slash = rel.find('/', start);
        std::string_view part = rel.substr(start, slash == std::string_view::npos ? rel.size() - start : slash - start);
        // The root already ends in "/", so a second one is not added.
        if (path != "/") path += '/';
        path.append(part);
        // After the first failed lstat the remaining parts are only appended; a path that does not
        // exist yet is therefore a valid result.
        if (onDisk) {
            struct stat st;
            if (::lstat(path.c_str(), &st) != 0)
                onDisk = false;  // nothing deeper can exist either
            else if (S_ISLNK(st.st_mode))
                return std::nullopt;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return path;
}

}  // namespace engine::data
