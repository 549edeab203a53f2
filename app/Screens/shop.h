#pragma once
// The hints screen "Магазин": the hint balance in the action bar and the
// rewarded-video row over the shop's bottom picture. ShopPresenter decides;
// the scene draws and forwards. Every visit builds it anew.
#include <memory>

#include "View/Shop/Views/RevardVideoView.h"

namespace Screens::shop {

inline constexpr const char* kSceneName = "Screens.shop";

void registerScene();

// The video row of the shown screen; nullptr when none.
std::shared_ptr<View::Shop::Views::RevardVideoView> videoRow();
// The balance text of the action bar; nullptr when none.
std::shared_ptr<engine::display::TextObject> countText();

}  // namespace Screens::shop
