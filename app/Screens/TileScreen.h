#pragma once
// What the two screens of puzzle tiles (the feed and one issue's grid) do
// alike: hand the list's touches and the issue download window's answers to
// their presenter, and open the comments and the unpack error.
#include <cstdint>
#include <memory>

#include "Libs/PopupMessage.h"
#include "Screens/home.h"
#include "View/ScanwordList/ListScanwordsManager.h"

namespace Screens {

// The presenter's side of a tile screen.
struct TileRoutes {
    void (*onReachBottom)();
    void (*onTapScanword)(int64_t id);
    void (*onTapComment)(int64_t id);
    void (*onTapDeleteScanword)(int64_t id);
    void (*onOpenScanword)();
    void (*onRetryDownload)();
    void (*onStopDownload)();
};

// The tile list fills the safe area below the action bar, on the feed's background.
void placeUnderActionBar(View::ScanwordList::ListOptions& lo);

// Scrolled close to the bottom of what is loaded: the next page; a tile, its
// comment or its delete button let go: that tap.
void routeListEvent(const View::ScanwordList::ListEvent& e, const TileRoutes& routes);

// The issue download window over a tile screen. Its answers: "ok" opens the
// downloaded puzzle and closes the window, "retry" downloads again, "close"
// stops the download. An answer after the screen is gone reaches nothing.
class DownloadWindowHost {
public:
    explicit DownloadWindowHost(const TileRoutes& routes);

    // A new window over parent in place of the one before; the factory, when
    // given, makes it instead of the banner window.
    void start(const engine::display::GroupPtr& parent, const home::DownloadWindowFactory& factory = {});
    void showError();
    void setProgress(double fraction);  // at the whole: unpacking
    void setComplete();
    void destroy();

private:
    struct State;
    std::shared_ptr<State> state_;
};

void showComments(int64_t scanwordId);
void showUnzipError();

// The tip on deleting a puzzle, its right edge rightGap inside the safe area's
// and its top edge top below the safe area's; onClose runs when it is closed.
std::shared_ptr<PopupMessage> showDeleteTip(const engine::display::GroupPtr& parent, void (*onClose)(), double rightGap,
                                            double top);

}  // namespace Screens
