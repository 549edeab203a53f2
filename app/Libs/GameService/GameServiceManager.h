#pragma once
// The one door to the platform's game service: Play Games on Android through
// PlayServices, Game Center on iOS through GameCenter. Until init chose a
// provider on a device, every operation is a silent no-op.
#include <functional>
#include <optional>
#include <set>
#include <string>

#include "engine/core/Value.h"

namespace GameServiceManager {

using engine::Value;
using Listener = std::function<void(const Value& event)>;

struct InitOptions {
    std::set<std::string> supportedPlatforms{"android", "ios"};
    Listener listener;
};

// Player-photo request: Android saves the picture at uri as filename in
// baseDir; iOS loads the photo of playerID at size.
struct PhotoParams {
    std::string uri;
    std::string filename;
    std::string baseDir = "Caches";  // "Documents", "Temporary", "Caches", "ApplicationSupport"
    std::string playerID;
    std::string size = "Small";
    Listener listener;
};

// The operations a provider offers.
struct Provider {
    std::function<void(Listener)> init;
    std::function<void(const Value& first, std::function<void(const Value&)> callback)> login;
    std::function<void()> logout;
    std::function<Value()> isAuthenticated;
    std::function<void(Listener)> isConnected;
    std::function<void(const std::string& category, Listener)> showLeaderboards;
    std::function<void(std::function<void()> callback)> showAchievements;
    std::function<void(const std::string& id, int64_t score, Listener)> updateLeaderboards;
    std::function<void(const std::string& id, double percent, Listener)> unlockAchievements;
    std::function<void(Listener)> loadCurrentPlayer;
    std::function<void(const PhotoParams&)> loadPlayerPhoto;
};

void init(const InitOptions& options = {});
void login(std::function<void(const Value&)> callback = {});
void logout();
// Null when not ready.
Value isAuthenticated();
void isConnected(Listener listener);
void showLeaderboards(const std::string& category = "", Listener listener = {});
void showAchievements(std::function<void()> callback = {});
void updateLeaderboards(const std::string& leaderboardId, int64_t score, Listener listener = {});
void unlockAchievements(const std::string& achievementId, double percent, Listener listener = {});
void loadCurrentPlayer(Listener listener);
void loadPlayerPhoto(const PhotoParams& params);

bool isReady();

}  // namespace GameServiceManager
