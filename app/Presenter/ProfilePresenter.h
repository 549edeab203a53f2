#pragma once
// The logic of the profile screen: last sync, achievements, sign-in rows, the
// full sync on request and the way to account deletion. Its state outlives the
// screen; answers that arrive after the screen hid are dropped.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "View/Profile/IView.h"
#include "engine/display/DisplayObject.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"

namespace ProfilePresenter {

void init(std::shared_ptr<View::Profile::IView> view, const std::vector<std::string>& kinds);
void onShow(const engine::scene::SceneEvent& event);
void onHide(const engine::scene::SceneEvent& event);
void onDestroy();
bool onTapSync(const engine::display::TouchEvent& event);
void onTapLogin(const std::string& kind);
void onTapMessageErrorLoginEmail();
void onTapLogout(const std::string& kind);
bool onTapDelete(const engine::display::TouchEvent& event);
// Downloads a cover (a safe name) into the caches, then downloadCover; while
// one download of that name runs, another call waits for its end.
void loadCover(const std::string& safeName);
void downloadCover(const engine::net::NetworkEvent& event);

void refreshProfile();
void showSignInRows();
void loadAchievements();

// Game Center hands the player's photo over as a file of the temporary folder
// (the reply's data.photo): saves it as "avatar.jpg" in the caches and removes
// it. Only a plain file directly in that folder is read or removed; false when
// nothing was saved.
bool keepGameCenterPhoto(const engine::Value& reply);

// A cover name usable as one file-name component of the covers folder; none
// for anything that could leave it or is not a plain name.
std::optional<std::string> safeCoverName(const std::string& name);
// The address of a cover on the content server, its name percent-encoded.
std::string coverAddress(const std::string& safeName);

}  // namespace ProfilePresenter
