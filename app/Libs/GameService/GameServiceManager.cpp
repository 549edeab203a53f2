/*
 * Forwards each game-service call to the provider that init picked from the platform name. The
 * choice lives in one shared state, and the operations read it through ready(), which gives null
 * until init has chosen; they then return without calling their callback or listener.
 */
#include "Libs/GameService/GameServiceManager.h"

#include "Libs/GameService/GameCenter.h"
#include "Libs/GameService/PlayServices.h"
#include "engine/core/Runtime.h"
#include "engine/system/Device.h"

namespace GameServiceManager {
namespace {

struct State {
    bool onDevice = !engine::system::device().isSimulator();
    std::string platform = engine::system::device().platform;
    // Not owned: it points at a static object of the platform's namespace.
    const Provider* provider = nullptr;
    bool ready = false;
};
State& state() { return engine::runtime().service<State>(); }

const Provider* providerFor(const std::string& platform) {
    if (platform == "android") return &PlayServices::provider();
    if (platform == "ios") return &GameCenter::provider();
    return nullptr;
}

const Provider* ready() {
    State& s = state();
    return s.ready ? s.provider : nullptr;
}

}  // namespace

void init(const InitOptions& options) {
    State& s = state();
    // A simulator or a platform outside the caller's set leaves the state as it was, and the
    // listener is not called.
    if (!s.onDevice || !options.supportedPlatforms.count(s.platform)) return;
    const Provider* p = providerFor(s.platform);
    if (!p) return;
    // Both fields are set before the provider's init, since Game Center calls the listener inside
    // it and the listener may already use this facade.
    s.ready = true;
    s.provider = p;
    p->init(options.listener);
}

void login(std::function<void(const Value&)> callback) {
    // The first argument is a null value, which both providers ignore.
    if (auto p = ready()) p->login(Value(), std::move(callback));
}
void logout() {
    if (auto p = ready()) p->logout();
}
Value isAuthenticated() {
    auto p = ready();
    return p ? p->isAuthenticated() : Value();
}
void isConnected(Listener listener) {
    if (auto p = ready()) p->isConnected(std::move(listener));
}
void showLeaderboards(const std::string& category, Listener listener) {
    if (auto p = ready()) p->showLeaderboards(category, std::move(listener));
}
void showAchievements(std::function<void()> callback) {
    if (auto p = ready()) p->showAchievements(std::move(callback));
}
void updateLeaderboards(const std::string& leaderboardId, int64_t score, Listener listener) {
    if (auto p = ready()) p->updateLeaderboards(leaderboardId, score, std::move(listener));
}
void unlockAchievements(const std::string& achievementId, double percent, Listener listener) {
    if (auto p = ready()) p->unlockAchievements(achievementId, percent, std::move(listener));
}
void loadCurrentPlayer(Listener listener) {
    if (auto p = ready()) p->loadCurrentPlayer(std::move(listener));
}
void loadPlayerPhoto(const PhotoParams& params) {
    if (auto p = ready()) p->loadPlayerPhoto(params);
}

bool isReady() { return state().ready; }

}  // namespace GameServiceManager
