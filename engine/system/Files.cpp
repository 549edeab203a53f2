/*
 * Reads, writes, lists, moves and removes files and folders through POSIX calls and
 * std::filesystem, turning failures into false or nullopt. Plain writes and appends share one
 * open-write-close helper, while writeFileAtomic fills a temporary file and renames it over the
 * target. copyFile builds on readFile and writeFileAtomic, and renamePath falls back on copyFile
 * when a move crosses file systems. Error texts come from errno, so they must be made before
 * another system call overwrites it.
 */
#include "engine/system/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace engine::system {
namespace fs = std::filesystem;

namespace {

// write() may take fewer bytes than asked, so the loop moves on by the count it returned; a call
// interrupted by a signal (EINTR) is simply repeated.
bool writeAll(int fd, const std::string& bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool writeWithFlags(const std::string& path, const std::string& bytes, int flags) {
    int fd = ::open(path.c_str(), flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = writeAll(fd, bytes);
    // Some file systems report a failed write only at close, so a close error also makes the
    // answer false.
    if (::close(fd) != 0) ok = false;
    return ok;
}

void setError(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
}

mode_t currentUmask() {
    // The umask can only be read by setting it, so it is set to 0 and put back at once.
    mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

}  // namespace

bool exists(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0;
}

bool isFile(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool isDirectory(const std::string& path) {
    struct stat st;
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> readFile(const std::string& path) { return readFile(path, SIZE_MAX); }

std::optional<std::string> readFile(const std::string& path, size_t maxBytes) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat st;
    // Opening a folder read-only succeeds, so folders are turned away here.
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::string out;
    // The reported size only reserves memory; the loop below reads to the end of the file or to
    // maxBytes. With maxBytes 100 and a 250-byte file, the first read asks for 100.
    if (st.st_size > 0) out.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
    char buf[65536];
    while (out.size() < maxBytes) {
        ssize_t n = ::read(fd, buf, std::min(sizeof buf, maxBytes - out.size()));
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        out.append(buf, static_cast<size_t>(n));
    }
    ::close(fd);
    return out;
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return writeWithFlags(path, bytes, O_TRUNC);
}

bool appendFile(const std::string& path, const std::string& bytes) {
    return writeWithFlags(path, bytes, O_APPEND);
}

bool writeFileAtomic(const std::string& path, const std::string& bytes, AtomicWriteOptions options,
                     std::string* error) {
    if (path.empty()) {
        if (error) *error = "empty path";
        return false;
    }
    fs::path target(path);
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    if (isDirectory(path)) {
        if (error) *error = "target is a folder: " + path;
        return false;
    }
    // The temporary file sits beside the target because rename() works only within one file
    // system: "save/a.json" is filled as "save/.a.json.tmp-" plus six characters that mkstemp
    // picks.
    std::string tmpl = (dir / ("." + target.filename().string() + ".tmp-XXXXXX")).string();
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    int fd = ::mkstemp(name.data());  // made with mode 0600
    if (fd < 0) {
        setError(error, "cannot create a temporary file in " + dir.string());
        return false;
    }
    const std::string tmp(name.data());
    auto fail = [&](const std::string& what) {
        // errno is read first, since close and unlink may change it.
        setError(error, what);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    };
    // An explicit mode wins, then ownerOnly, then 0666 less the umask: with 022 that is 0644.
    // fchmod does not apply the umask, so it is taken off by hand.
    const mode_t mode = options.mode >= 0 ? static_cast<mode_t>(options.mode & 0777)
                        : options.ownerOnly ? 0600
                                            : (0666 & ~currentUmask());
    if (mode != 0600 && ::fchmod(fd, mode) != 0) return fail("cannot set the mode of " + tmp);
    if (!writeAll(fd, bytes)) return fail("cannot write " + tmp);
    // The content must reach the disk before the rename; otherwise a crash could leave the
    // target's name on an incomplete file.
    if (::fsync(fd) != 0) return fail("cannot flush " + tmp);
    int closing = fd;
    // Cleared before closing so that fail() does not close the same descriptor again.
    fd = -1;
    if (::close(closing) != 0) return fail("cannot close " + tmp);
    if (::rename(tmp.c_str(), path.c_str()) != 0) return fail("cannot rename onto " + path);
    // Make the rename itself durable.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

std::optional<std::vector<DirEntry>> listDir(const std::string& path) {
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return std::nullopt;
    std::vector<DirEntry> out;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return std::nullopt;
        DirEntry e;
        e.name = it->path().filename().string();
        auto st = it->symlink_status(ec);
        if (ec) {
            ec.clear();
            e.kind = EntryKind::Other;
        } else if (fs::is_symlink(st)) {
            e.kind = EntryKind::Symlink;
        } else if (fs::is_directory(st)) {
            e.kind = EntryKind::Directory;
        } else if (fs::is_regular_file(st)) {
            e.kind = EntryKind::File;
        }
        out.push_back(std::move(e));
    }
    std::sort(out.begin(), out.end(), [](const DirEntry& a, const DirEntry& b) { return a.name < b.name; });
    return out;
}

bool makeDir(const std::string& path, bool recursive) {
    if (path.empty()) return false;
    std::error_code ec;
    if (recursive)
        fs::create_directories(path, ec);
    else
        fs::create_directory(path, ec);
    // Judged by the result, so a folder that was already there counts as success.
    return isDirectory(path);
}

bool removeFile(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a symlink to a folder can be removed here.
    if (path.empty() || ::lstat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
    return ::unlink(path.c_str()) == 0;
}

bool removeDir(const std::string& path) { return !path.empty() && ::rmdir(path.c_str()) == 0; }

bool removeTree(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    auto n = fs::remove_all(path, ec);
    // remove_all counts what it removed; a missing path gives 0 and so answers false.
    return !ec && n > 0;
}

bool renamePath(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty()) return false;
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    if (errno != EXDEV) return false;
    // Across file systems: copy, then drop the source.
    if (!isFile(from) || !copyFile(from, to)) return false;
    return ::unlink(from.c_str()) == 0;
}

bool copyFile(const std::string& from, const std::string& to) {
    struct stat st;
    if (::stat(from.c_str(), &st) != 0) return false;
    auto bytes = readFile(from);
    if (!bytes) return false;
    AtomicWriteOptions keep;
    // The mask drops the file-type bits: 0100600 becomes 0600.
    keep.mode = static_cast<int>(st.st_mode & 0777);  // an owner-only file stays owner-only
    return writeFileAtomic(to, *bytes, keep);
}

std::optional<FileAttributes> attributes(const std::string& path) {
    struct stat st;
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return std::nullopt;
    FileAttributes a;
    a.mode = S_ISDIR(st.st_mode) ? "directory" : S_ISREG(st.st_mode) ? "file" : "other";
    a.size = static_cast<uint64_t>(st.st_size);
    a.modification = static_cast<int64_t>(st.st_mtime);
    return a;
}

}  // namespace engine::system
