#pragma once
// Harness and screenshot folder shared by the interface-kit tests.
#include <filesystem>
#include <string>

#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

inline std::string kitShot(const std::string& name) {
    auto dir = std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
               "screenshots" / "kit";
    std::filesystem::create_directories(dir);
    return (dir / name).string();
}
