/*
 * Turns names into full paths through Libs::FileSystem and works on them with POSIX calls and the
 * engine's file functions. In the delete, create and exists calls, a name that gives no path ends
 * the call with nothing done or with false. Reading, saving, path and hash calls are passed
 * straight on.
 */
#include "FileSystem.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iostream>

#include "Libs/FileSystem.h"
#include "engine/system/Files.h"

namespace sys = engine::system;

namespace FileSystem {
namespace {

// Works depth first: files are unlinked and subfolders handled before the folder itself goes to
// removeDir. The name test comes before the kind test, so a folder called "save" is spared with
// all it holds, at any depth.
void deleteSparingSave(const std::string& dir) {
    if (!isFolderExists(dir)) return;
    auto entries = sys::listDir(dir);
    if (!entries) return;
    for (const auto& e : *entries) {
        if (e.name == "save") continue;
        std::string path = dir + "/" + e.name;
        if (e.kind == sys::EntryKind::Directory) {
            deleteSparingSave(path);
            continue;
        }
        if (::unlink(path.c_str()) == 0)
            std::cout << "file " << e.name << " removed\n";
        else
            std::cout << "file " << e.name << " does not exist " << std::strerror(errno) << "\n";
    }
    sys::removeDir(dir);
}

}  // namespace

void deleteFolder(const std::string& name) {
    auto dir = Libs::FileSystem::fullPath(name, BaseDir::Documents);
    if (!dir) return;
    deleteSparingSave(*dir);
}

bool isFolderExists(const std::optional<std::string>& path) {
    if (!path) return false;
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    // Only ENOENT counts as missing, so a path that exists but may not be opened still gives true.
    // A plain file gives true as well.
    return errno != ENOENT;
}

// The file must open for reading, so a lack of permission gives false here but true in
// isFolderExists.
bool fileIsExists(const std::string& name, BaseDir base) {
    auto path = Libs::FileSystem::fullPath(name, base);
    if (!path) return false;
    int fd = ::open(path->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

void createFolder(const std::string& name, BaseDir base) {
    auto path = Libs::FileSystem::fullPath(name, base);
    if (path) sys::makeDir(*path);
}

std::string readFile(const std::string& path) { return Libs::FileSystem::readFile(path); }

void saveToFile(const std::string& path, const std::string& text) { Libs::FileSystem::saveToFile(path, text); }

std::string getPath(const std::string& path) { return Libs::FileSystem::getPath(path); }

std::string getHashFile(const std::string& name, BaseDir base) { return Libs::FileSystem::getHashFile(name, base); }

}  // namespace FileSystem
