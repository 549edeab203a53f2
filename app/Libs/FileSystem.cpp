/*
 * Wraps the engine's file calls for names relative to a base folder and for ready paths. Functions
 * that take a name and a base resolve them through fullPath, which tidies the name and has confine
 * accept or refuse it; a refusal becomes a missing file, an empty result or a no-op. Folder walks
 * test for real directories and do not follow symbolic links. Most failures are silent, so callers
 * must check results where there are any.
 */
#include "Libs/FileSystem.h"

#include <filesystem>
#include <iostream>

#include "engine/core/Error.h"
#include "engine/data/Md5.h"
#include "engine/data/Pattern.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"

namespace fs = std::filesystem;
namespace sys = engine::system;

namespace Libs::FileSystem {
namespace {

// Collapses runs of slashes and drops trailing ones: "a//b/" becomes "a/b" and "//a" becomes "/a".
// Dot segments pass through unchanged and are left to confine.
std::string tidy(const std::string& name) {
    std::string out;
    for (char c : name) {
        if (c == '/' && (out.empty() || out.back() == '/')) {
            if (out.empty()) out += c;  // keep a leading "/" so an absolute name is refused
            continue;
        }
        out += c;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

// symlink_status looks at the link itself, not at its target. With the error_code form a failed
// lookup does not throw and simply answers false.
bool isSymlink(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::symlink;
}

// False for a link that points to a directory, which keeps copying and deleting inside the folder
// that was named.
bool isRealDir(const std::string& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() == fs::file_type::directory;
}

// Depth first; answers whether the folder was removed.
void deleteMatching(const std::string& dir, const std::string& tailPattern) {
    // A folder that cannot be listed is left as it is, and the rest of the walk goes on.
    auto entries = sys::listDir(dir);
    if (!entries) return;
    for (const auto& e : *entries) {
        std::string path = dir + "/" + e.name;
        if (e.kind == sys::EntryKind::Directory) {
            deleteMatching(path, tailPattern);
        } else if (e.kind == sys::EntryKind::File || e.kind == sys::EntryKind::Symlink) {
            // A link is matched by its own name and removed as an entry; its target is not
            // entered.
            if (engine::data::find(path, tailPattern)) sys::removeFile(path);
        }
    }
    // Comes after the loop, because the contents have to be dealt with before the folder itself.
    sys::removeDir(dir);
}

}  // namespace

std::optional<std::string> fullPath(const std::string& name, BaseDir base) {
    return sys::confine(sys::baseDirPath(base), tidy(name));
}

bool fileIsExists(const std::string& name, BaseDir base) {
    auto path = fullPath(name, base);
    return path && sys::exists(*path);
}

// An unreadable file and an empty one both give "". The path is used as given, without fullPath,
// so the caller resolves it first.
std::string readFile(const std::string& path) { return sys::readFile(path).value_or(""); }

void saveToFile(const std::string& path, const std::string& text) { sys::writeFile(path, text); }

void writeToFile(const std::string& path, const std::string& text) { sys::writeFile(path, text); }

void appendToFile(const std::string& path, const std::string& text) { sys::appendFile(path, text); }

// The checks run in a fixed order: a missing source is reported before anything about the target,
// and an existing target is kept before it can count as a failure.
CopyResult copyFile(const std::string& sourceName, BaseDir sourceBase, const std::string& targetName,
                    BaseDir targetBase, bool overwrite) {
    auto source = fullPath(sourceName, sourceBase);
    if (!source || !sys::exists(*source)) return CopyResult::NoSource;
    auto target = fullPath(targetName, targetBase);
    if (target && !overwrite && sys::exists(*target)) return CopyResult::TargetKept;
    // A folder in the target's place is a failure even with overwrite set, since a file cannot
    // replace it.
    if (!target || sys::isDirectory(*target)) {
        std::cout << "writeFileName open error!\n";
        return CopyResult::Failed;
    }
    // The whole source is read into memory before the target is touched, so a read error leaves an
    // existing target unchanged.
    auto bytes = sys::readFile(*source);
    if (!bytes) {
        std::cout << "read error!\n";
        return CopyResult::Failed;
    }
    if (!sys::writeFileAtomic(*target, *bytes)) {
        std::cout << "write error!\n";
        return CopyResult::Failed;
    }
    return CopyResult::Copied;
}

// Recurses by name rather than by full path, so each level passes through fullPath again. Links
// and other special entries are skipped, and a file that fails to copy does not stop the rest.
void copyDir(const std::string& sourceName, BaseDir sourceBase, const std::string& targetName, BaseDir targetBase,
             bool overwrite) {
    auto source = fullPath(sourceName, sourceBase);
    auto target = fullPath(targetName, targetBase);
    if (!source || !target || !isRealDir(*source)) return;
    if (!isExistsDir(targetName, targetBase) && !sys::makeDir(*target)) return;
    auto entries = sys::listDir(*source);
    if (!entries) return;
    std::string from = tidy(sourceName), to = tidy(targetName);
    for (const auto& e : *entries) {
        if (e.kind == sys::EntryKind::Directory)
            copyDir(from + "/" + e.name, sourceBase, to + "/" + e.name, targetBase, overwrite);
        else if (e.kind == sys::EntryKind::File)
            copyFile(from + "/" + e.name, sourceBase, to + "/" + e.name, targetBase, overwrite);
    }
}

// Needs all three: an accepted name, a real directory and a listing that succeeds. A folder that
// exists but cannot be read counts as absent.
bool isExistsDir(const std::string& name, BaseDir base) {
    auto path = fullPath(name, base);
    return path && isRealDir(*path) && sys::listDir(*path).has_value();
}

// Clears the folder's direct entries and keeps the folder itself. It does not descend into
// subfolders; each is handed to removeDir as it is.
void deleteFolder(const std::string& name, BaseDir base) {
    auto dir = fullPath(name, base);
    if (!dir) {
        std::cerr << "deleteFolder: refused an unsafe folder name\n";
        return;
    }
    if (!isRealDir(*dir)) return;
    auto entries = sys::listDir(*dir);
    if (!entries) return;
    for (const auto& e : *entries) {
        std::string path = *dir + "/" + e.name;
        if (e.kind == sys::EntryKind::Directory)
            sys::removeDir(path);
        else
            sys::removeFile(path);
    }
}

void deleteDir(const std::string& path) {
    // A link is left alone, so the tree it points to is not deleted through it.
    if (isSymlink(path)) return;
    sys::removeTree(path);
}

void deleteAll(const std::string& path, const std::string& namePattern) {
    if (!isRealDir(path)) return;
    // The slash and the end anchor tie the pattern to the whole last name: "a" becomes "/a$",
    // which matches "dir/a" but not "dir/ba".
    deleteMatching(path, "/" + namePattern + "$");
}

// Looks only at the top level of the base folder and compares whole entry names, so a name
// containing a slash finds nothing. A missing name throws, while an unreadable folder answers
// false.
bool search(const std::optional<std::string>& name, BaseDir base) {
    if (!name) throw engine::Error("bad argument #1 to 'search' (string expected, got no value)");
    auto entries = sys::listDir(sys::baseDirPath(base));
    if (!entries) return false;
    for (const auto& e : *entries)
        if (e.name == *name) return true;
    return false;
}

// A backslash counts only when there is no forward slash. A query stays attached ("x/a.png?v=1"
// gives "a.png?v=1"), and a trailing slash gives "".
std::string getFileNameFromUrl(const std::string& url) {
    auto slash = url.rfind('/');
    if (slash != std::string::npos) return url.substr(slash + 1);
    auto back = url.rfind('\\');
    if (back != std::string::npos) return url.substr(back + 1);
    return url;
}

// The counterpart of getFileNameFromUrl: "a/b/c" gives "a/b". Both "/a" and a bare name give "".
std::string getPath(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash != std::string::npos) return path.substr(0, slash);
    auto back = path.rfind('\\');
    if (back != std::string::npos) return path.substr(0, back);
    return "";
}

// An empty result stands for a refused name as well as a file that could not be hashed, so two
// empty results do not mean equal files.
std::string getHashFile(const std::string& name, BaseDir base) {
    auto path = fullPath(name, base);
    if (!path) return "";
    return engine::data::md5FileHex(*path).value_or("");
}

}  // namespace Libs::FileSystem
