/*
 * Works out where the app keeps its files, from two stored folders: the data root and the resource
 * folder. Each is set by its setter or, if still empty when first asked for, taken from the
 * environment or a default and then kept. The other base directories are built under the data root
 * on request.
 */
#include "engine/system/Paths.h"

#include <cstdlib>
#include <filesystem>

namespace engine::system {
namespace {

std::string& rootSlot() {
    static std::string root;
    return root;
}

std::string& resourceSlot() {
    static std::string res;
    return res;
}

}  // namespace

void setDataRoot(const std::string& dir) { rootSlot() = std::filesystem::absolute(dir).lexically_normal().string(); }

void setResourceDir(const std::string& dir) {
    resourceSlot() = std::filesystem::absolute(dir).lexically_normal().string();
}

const std::string& dataRoot() {
    auto& r = rootSlot();
    if (r.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        // An empty XDG_DATA_HOME counts as unset. With HOME "/home/user" the root becomes
        // "/home/user/.local/share/tarvel".
        std::string base = xdg && *xdg ? xdg : std::string(home ? home : "/tmp") + "/.local/share";
        r = base + "/tarvel";
    }
    return r;
}

const std::string& resourceDir() {
    auto& r = resourceSlot();
    if (r.empty()) {
        const char* env = std::getenv("TARVEL_RESOURCE_DIR");
        r = env && *env ? env : TARVEL_RESOURCE_DIR;
    }
    return r;
}

std::string baseDirPath(BaseDir base) {
    std::string dir;
    switch (base) {
        // Returns at once, so the resource folder is never created here.
        case BaseDir::Resource: return resourceDir();
        case BaseDir::Documents: dir = dataRoot() + "/Documents"; break;
        case BaseDir::Temporary: dir = dataRoot() + "/tmp"; break;
        case BaseDir::Caches: dir = dataRoot() + "/Caches"; break;
        case BaseDir::ApplicationSupport: dir = dataRoot() + "/ApplicationSupport"; break;
    }
    std::error_code ec;
    // An error is not reported; the path is returned anyway, and later file calls fail on it.
    std::filesystem::create_directories(dir, ec);
    return dir;
}

std::string pathForFile(const std::string& name, BaseDir base) {
    std::string dir = baseDirPath(base);
    if (name.empty()) return dir;
    return dir + "/" + name;
}

}  // namespace engine::system
