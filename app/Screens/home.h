#pragma once
// The home feed: an action bar over the scrolling grid of tiles, the side
// menu it owns, the delete tip, and the dialogs it opens (filters, the issue
// download window, comments, the prize wheel). HomePresenter decides; the
// scene forwards its phases and touches and carries out the presenter's asks.
#include <memory>

#include "Libs/Slidemenu.h"
#include "View/ScanwordList/ListScanwordsManager.h"

namespace Screens::home {

inline constexpr const char* kSceneName = "Screens.home";

// Registers the scene; safe to call again.
void registerScene();

// The tile list of the built feed, nullptr when none is built.
std::shared_ptr<View::ScanwordList::ListScanwordsManager> list();
// The side menu the feed made (the app's _slidemenu).
std::shared_ptr<Slidemenu::Handle> slidemenu();

// What the issue download window must offer the feed's scene; the issue
// download unit installs its window through setDownloadWindow.
class DownloadWindow {
public:
    virtual ~DownloadWindow() = default;
    // Opens over the scene's view; answers "ok", "retry" or "close" through the
    // listener the scene gives.
    virtual void show(const engine::display::GroupPtr& parent, std::function<void(const std::string& status)> listener) = 0;
    virtual void setProgress(double fraction) = 0;
    virtual void setStatus(const std::string& status) = 0;
    virtual void setMessage(const std::string& message) = 0;
    virtual void setLoadComplite() = 0;
    virtual void destroy() = 0;
};
using DownloadWindowFactory = std::function<std::shared_ptr<DownloadWindow>()>;
void setDownloadWindow(DownloadWindowFactory factory);

}  // namespace Screens::home
