/*
 * Turns the options into one native share request. On Android it goes straight to the share popup
 * if that can be shown; on iOS an alert asks for the service first. Pictures pass through
 * usableImages on both ways, so a lost file costs the picture but not the message.
 */
#include "Libs/ShareContent.h"

#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Confine.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"

namespace ShareContent {
namespace {

namespace native = engine::native;
namespace sys = engine::system;

// The platform as it was when the module was first used in this run.
struct Platform {
    std::string name = sys::device().platform;
};
const std::string& platform() { return engine::runtime().service<Platform>().name; }

std::string baseDirName(sys::BaseDir b) {
    switch (b) {
        case sys::BaseDir::Documents: return "Documents";
        case sys::BaseDir::Temporary: return "Temporary";
        case sys::BaseDir::Caches: return "Caches";
        case sys::BaseDir::ApplicationSupport: return "ApplicationSupport";
        case sys::BaseDir::Resource: return "Resource";
    }
    return "";
}

native::ShareRequest request(const std::string& service, const Options& o) {
    native::ShareRequest r;
    r.service = service;
    r.message = o.message;
    // Files are checked when the request is built, on iOS after the click, so a picture deleted
    // while the alert was open is left out.
    for (const auto& i : usableImages(o.image)) r.images.push_back({i.filename, baseDirName(i.baseDir), ""});
    r.url = o.url;
    r.listener = o.listener;
    return r;
}

}  // namespace

std::vector<Image> usableImages(const std::vector<Image>& images) {
    std::vector<Image> out;
    for (const auto& i : images) {
        auto path = sys::confine(sys::baseDirPath(i.baseDir), i.filename);
        if (path && sys::isFile(*path)) out.push_back(i);
    }
    return out;
}

void share(const Options& options) {
    const std::string& p = platform();
    if (p == "android") {
        if (native::canShowSharePopup("share")) native::showSharePopup(request("share", options));
        return;
    }
    if (p != "ios") return;
    // Offered without a query, while sinaWeibo is added after one.
    std::vector<std::string> services = {"twitter"};
    if (native::canShowSharePopup("sinaWeibo")) services.push_back("sinaWeibo");
    std::vector<std::string> buttons = services;
    buttons.push_back("отмена");
    // The listener holds copies of services and options, as the click can come after share has
    // returned.
    native::showAlert("Поделиться картинкой", "Выберите приложение, в котором хотите поделитья картинкой.", buttons,
                      [services, options](const native::AlertEvent& e) {
                          // Indexes count from 1 and the last button cancels. With twitter alone,
                          // 1 picks services[0], and 2 is above the size 1 and ends here.
                          if (e.action != "clicked" || e.index < 1 || e.index > static_cast<int>(services.size()))
                              return;
                          native::showSharePopup(request(services[static_cast<size_t>(e.index - 1)], options));
                      });
}

}  // namespace ShareContent
