#pragma once
// Files and folders of the app's base directories: existence tests, whole-file
// read, write and append, copies, three kinds of delete, and path splitting.
// A relative name is checked by the engine's confinement helper before use, so
// a name that comes from a catalogue row cannot reach above its base directory
// or through a symlink. Failures are quiet: a neutral answer, never a throw
// (search without a name is the one exception).
#include <optional>
#include <string>

#include "engine/system/Paths.h"

namespace Libs::FileSystem {

using engine::system::BaseDir;

// Outcome of copyFile; the numbers are the ones callers compare with.
enum class CopyResult { NoSource = 0, TargetKept = 1, Copied = 2, Failed = 3 };

// The full path of a relative name in a base directory, or nothing when the
// name is unsafe (absolute, "..", a symlink on the way, the base itself).
// Repeated and closing "/" are allowed.
std::optional<std::string> fullPath(const std::string& name, BaseDir base);

bool fileIsExists(const std::string& name, BaseDir base = BaseDir::Documents);
std::string readFile(const std::string& path);
void saveToFile(const std::string& path, const std::string& text);
void writeToFile(const std::string& path, const std::string& text);
void appendToFile(const std::string& path, const std::string& text);
CopyResult copyFile(const std::string& sourceName, BaseDir sourceBase, const std::string& targetName,
                    BaseDir targetBase, bool overwrite);
void copyDir(const std::string& sourceName, BaseDir sourceBase, const std::string& targetName, BaseDir targetBase,
             bool overwrite);
bool isExistsDir(const std::string& name, BaseDir base);
// Removes the files directly in the folder, and sub-folders that are empty; the
// folder itself stays.
void deleteFolder(const std::string& name, BaseDir base = BaseDir::Documents);
// The whole tree at a full path, the folder included. Symlinks are removed, not followed.
void deleteDir(const std::string& path);
// Through the tree at a full path: removes each file whose path ends in "/"
// followed by a match of the name pattern ("*" matches every file), then every
// folder left empty, the top one included. Symlinked folders are not entered.
void deleteAll(const std::string& path, const std::string& namePattern);
// An entry of exactly that name directly in the base directory. No name throws
// "bad argument #1 to 'search' (string expected, got no value)".
bool search(const std::optional<std::string>& name, BaseDir base = BaseDir::Documents);
std::string getFileNameFromUrl(const std::string& url);
std::string getPath(const std::string& path);
// MD5 of the file's bytes as hexadecimal text; "" when it cannot be read.
std::string getHashFile(const std::string& name, BaseDir base);

}  // namespace Libs::FileSystem
