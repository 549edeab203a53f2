#pragma once
// The hints-ended dialog: a title and a message from the opener, "НЕТ", and
// the rewarded-video row. It closes by going to the scene named in its `scene`
// param, the very scene under it. QuickBuyPresenter decides.
#include <memory>

#include "View/Shop/Views/RevardVideoView.h"

namespace Overlay::quickBuy {

inline constexpr const char* kSceneName = "Overlay.quickBuy";

void registerScene();

// The video row of the shown dialog; nullptr when none.
std::shared_ptr<View::Shop::Views::RevardVideoView> videoRow();

}  // namespace Overlay::quickBuy
