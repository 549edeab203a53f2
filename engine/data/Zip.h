#pragma once
// Zip extraction for downloaded archives (the catalogue, issues). An archive is
// checked whole before anything is written: one entry that could leave the
// target folder (absolute, "..", ".", empty component, backslash, drive
// letter, a symlink entry or a path through a symlink on disk) refuses it, as
// does an archive of more than maxArchiveEntries entries.
// An entry meeting something on disk that is not a regular file (a folder, a
// link) refuses the archive too. Files are written into a hidden staging
// folder inside the target and appear only complete, and a failed extraction
// removes what it wrote and puts back every file it had replaced.
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine::data {

struct ZipEntry {
    std::string name;  // as stored; folders end in "/"
    uint64_t size = 0;
    uint64_t compressedSize = 0;
    bool isDirectory = false;
    bool isSymlink = false;
};

// nullopt when the archive cannot be opened (the reason in *error when given).
std::optional<std::vector<ZipEntry>> listEntries(const std::string& zipPath, std::string* error = nullptr);

// Default bounds of one extraction: the unpacked total, and that total against
// the archive file's size (checked once the total passes the floor, as tiny
// archives of text compress far better and can do no harm).
inline constexpr uint64_t maxArchiveUnpackedBytes = 512ull << 20;
inline constexpr uint64_t maxArchiveRatio = 200;
inline constexpr uint64_t archiveRatioFloorBytes = 1ull << 20;
// The most entries an archive may hold (folders included): each costs a file
// and a rename however small it is.
inline constexpr uint64_t maxArchiveEntries = 20000;

struct ExtractOptions {
    std::vector<std::string> only;  // entry names to take (all when empty); each must be present
    // The declared sizes of the taken entries are summed before anything is
    // written; an entry yielding more than it declared is cut off at once.
    uint64_t maxTotalBytes = maxArchiveUnpackedBytes;
    uint64_t maxRatio = maxArchiveRatio;
    uint64_t maxEntries = maxArchiveEntries;
    bool sync = false;              // flush the files to disk (once, all together) before they take their places
    const std::atomic<bool>* cancel = nullptr;  // checked between blocks; set means give up
    // Files of this name (the last path component) take their places after
    // every other file, so a file that marks its folder complete never
    // appears before the rest, even when the process is killed meanwhile.
    std::string placeLast{};
    // Called after each file takes its place with the count placed so far
    // (tests stop the process there).
    std::function<void(size_t placed)> afterPlace{};
};

struct ExtractResult {
    bool ok = false;
    std::string error;               // why it failed; empty on success
    std::vector<std::string> files;  // full paths of the files written
};

// Removes what killed extractions into destDir left behind (their hidden
// staging folders); run before any extraction into it starts.
void removeUnpackLeftovers(const std::string& destDir);

ExtractResult extract(const std::string& zipPath, const std::string& destDir, const ExtractOptions& options = {});

// Extracts on a worker thread and calls done on the loop of the current
// runtime once finished. A runtime reset cancels the work (what it wrote is
// removed) and drops the callback. The options' cancel flag is replaced by the
// worker's own.
void extractAsync(const std::string& zipPath, const std::string& destDir, ExtractOptions options,
                  std::function<void(const ExtractResult&)> done);

}  // namespace engine::data
