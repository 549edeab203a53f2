#pragma once
// The three-column layout of the rewarded-video row: price, label and "watch"
// across the picture. Same operations and countdown as the one-label row.
#include "View/Shop/Views/RevardVideoView.h"

namespace View::Shop::Views::RevardVideoViewV2 {

// The default width is the visible width less twice the margin.
inline std::shared_ptr<RevardVideoView> create(const RevardVideoView::Options& options) {
    return RevardVideoView::create(options, RevardVideoView::Layout::ThreeColumns);
}

}  // namespace View::Shop::Views::RevardVideoViewV2
