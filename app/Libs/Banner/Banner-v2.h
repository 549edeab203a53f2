#pragma once
// The modal window put up while one issue's archive is downloaded and
// unpacked: the header "Загрузка" with a close cross, a status text, a progress
// bar, the "Открыть" button once the issue is ready and "Повторить" after a
// network error. It downloads nothing itself; the owner drives it and hears
// {status "ok" | "retry" | "close"}. At most one window at a time. The
// promotional banner below it is built only with hasBanner, which no owner
// sets.
#include <functional>
#include <memory>
#include <string>

#include "Screens/home.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Text.h"
#include "engine/net/Network.h"
#include "engine/system/Paths.h"
#include "engine/widget/ProgressView.h"

namespace Libs::Banner::BannerV2 {

inline constexpr const char* kLoading = "Загрузка";
inline constexpr const char* kDone = "Готово!";
inline constexpr const char* kRetry = "Повторить";
inline constexpr const char* kNetworkError = "Что-то пошло ни так :-( Выпуск не загружен. Попробуйте чуть позже.";
inline constexpr const char* kExplain =
    "Мы загружаем целый выпуск сканвордов, чтобы Вы могли пользоваться ими без Интернета.";

struct Header {
    engine::display::Color textColor{1, 1, 1, 1};
    engine::display::Color backgroundColor{17 / 255.0, 63 / 255.0, 103 / 255.0, 1};
};

struct Options {
    std::string defaultImage;
    engine::system::BaseDir defaultBannerDir = engine::system::BaseDir::Resource;
    std::string bannersDir;
    Header header;
    bool hasBanner = false;
};

using Listener = std::function<void(const std::string& status)>;

void show(const engine::display::GroupPtr& parent, Listener listener, const Options& options);
void setMessage(const std::string& text);
// A fraction from 0 to 1; a missing value (NaN) empties the bar.
void setProgress(double value);
void setLoadComplite();
// "errorNetwork": the error text and one "Повторить"; anything else: nothing.
void setStatus(const std::string& status);
void destroy();

// The parts of the shown window, for tests; null when none is shown.
engine::display::GroupPtr root();
std::shared_ptr<engine::display::TextObject> statusText();
std::shared_ptr<engine::widget::ProgressView> progressView();
engine::display::Ptr retryButton();
engine::display::Ptr openButton();  // the blue one
engine::display::Ptr closeButton();

// The window as the feed's download window.
std::shared_ptr<Screens::home::DownloadWindow> asDownloadWindow(const Options& options);

// Picture and link names a banner descriptor may carry.
std::string plainFileName(const std::string& name);
bool isWebLink(const std::string& link);

}  // namespace Libs::Banner::BannerV2
