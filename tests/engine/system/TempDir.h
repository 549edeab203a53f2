/*
 * Creates a uniquely named folder when constructed and deletes it with its contents when the
 * object goes out of scope.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <filesystem>
#include <string>

#include <stdlib.h>

struct TempDir {
    std::string path;
    TempDir() {
        // mkdtemp replaces the X characters in place, so it needs a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "tarvel-sys-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~TempDir() {
        std::error_code ec;
        // A folder stripped of its owner rights could not be emptied. The error_code overloads
        // report failures without throwing from the destructor.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path, ec);
    }
    std::string operator/(const std::string& name) const { return path + "/" + name; }
};
