#pragma once
// The older file helpers, kept for the purge dialog: its recursive delete
// spares the older progress files named "save". Everything else should use
// Libs::FileSystem.
#include <optional>
#include <string>

#include "engine/system/Paths.h"

namespace FileSystem {

using engine::system::BaseDir;

// Deletes the folder of the documents directory recursively, sparing entries
// named "save" (so folders that hold one stay). A missing or unsafe name is
// passed over.
void deleteFolder(const std::string& name);
bool isFolderExists(const std::optional<std::string>& path);
bool fileIsExists(const std::string& name, BaseDir base = BaseDir::Documents);
void createFolder(const std::string& name, BaseDir base = BaseDir::Documents);
std::string readFile(const std::string& path);
void saveToFile(const std::string& path, const std::string& text);
std::string getPath(const std::string& path);
std::string getHashFile(const std::string& name, BaseDir base);

}  // namespace FileSystem
