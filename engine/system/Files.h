#pragma once
// Whole-file and folder operations on full paths. Failures are answered
// (false, nullopt, an empty list), never thrown: callers decide what a missing
// file means.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace engine::system {

enum class EntryKind { File, Directory, Symlink, Other };

struct DirEntry {
    std::string name;
    EntryKind kind = EntryKind::Other;
};

struct FileAttributes {
    std::string mode;          // "file", "directory" or "other"
    uint64_t size = 0;
    int64_t modification = 0;  // epoch seconds
};

// A file or a folder (symlinks are followed).
bool exists(const std::string& path);
bool isFile(const std::string& path);
bool isDirectory(const std::string& path);

std::optional<std::string> readFile(const std::string& path);
// At most the first maxBytes bytes: for files from outside that must stay small.
std::optional<std::string> readFile(const std::string& path, size_t maxBytes);
// Plain write: truncates and writes in place. For state the player must not
// lose use writeFileAtomic.
bool writeFile(const std::string& path, const std::string& bytes);
bool appendFile(const std::string& path, const std::string& bytes);

struct AtomicWriteOptions {
    bool ownerOnly = false;  // mode 0600, for files that hold secrets
    int mode = -1;           // these permission bits when set (0 to 0777), over ownerOnly
};
// Writes a temporary file in the same folder, flushes it to disk and renames it
// over the target, so the target holds either the old or the new content, never
// a part. On failure the temporary file is removed and the answer is false
// (the reason in *error when given).
bool writeFileAtomic(const std::string& path, const std::string& bytes, AtomicWriteOptions options = {},
                     std::string* error = nullptr);

// Entries of a folder without "." and "..", sorted by name; nullopt when the
// folder cannot be read. Symlinks are reported as such, not followed.
std::optional<std::vector<DirEntry>> listDir(const std::string& path);

// Creates a folder; recursive also makes missing parents. True when the folder
// exists afterwards.
bool makeDir(const std::string& path, bool recursive = false);
bool removeFile(const std::string& path);   // files and symlinks, never folders
bool removeDir(const std::string& path);    // empty folders only
bool removeTree(const std::string& path);   // a whole tree; symlinks are removed, not followed
bool renamePath(const std::string& from, const std::string& to);  // rename or move, replacing a file
bool copyFile(const std::string& from, const std::string& to);    // replaces the target atomically, keeping the mode

std::optional<FileAttributes> attributes(const std::string& path);

}  // namespace engine::system
