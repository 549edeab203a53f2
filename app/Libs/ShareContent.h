#pragma once
// Shares a text or a picture through the phone: the system share sheet on
// Android, a choice of services on iOS, nothing elsewhere or when sharing
// cannot be shown.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/system/Paths.h"

namespace ShareContent {

struct Image {
    std::string filename;  // relative to baseDir
    engine::system::BaseDir baseDir = engine::system::BaseDir::Documents;
};

struct Options {
    std::string message;
    std::vector<Image> image;
    std::string url;
    std::function<void(const engine::Value& event)> listener;
};

// Images whose name is not a safe relative path to an existing file of their
// base directory are left out; the message still goes.
void share(const Options& options);

// The images of the options that may be passed on (as above).
std::vector<Image> usableImages(const std::vector<Image>& images);

}  // namespace ShareContent
