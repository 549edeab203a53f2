#pragma once
// The app's base directories. All of them but the resource folder live under one
// data root, so a test or a --data run keeps everything in one place.
#include <string>

namespace engine::system {

enum class BaseDir { Documents, Temporary, Caches, ApplicationSupport, Resource };

// Sets the data root and the resource folder (made on first use); defaults:
// $XDG_DATA_HOME/tarvel (or ~/.local/share/tarvel) and the built resource folder.
void setDataRoot(const std::string& dir);
void setResourceDir(const std::string& dir);
const std::string& dataRoot();
const std::string& resourceDir();

// Absolute folder of a base directory (created when missing, but for Resource).
std::string baseDirPath(BaseDir base);
// Full path of a file name in a base directory; an empty name gives the folder.
std::string pathForFile(const std::string& name, BaseDir base);

}  // namespace engine::system
