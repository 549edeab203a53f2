/*
 * Builds a table of closures that translate the facade's operations into Play Games client calls.
 * Showing leaderboards and achievements, loading the player and loading the photo go through
 * connectedFirst; score and unlock go straight to the client. Where a listener is passed on, an
 * empty one is first replaced by a function that does nothing.
 */
#include "Libs/GameService/PlayServices.h"

#include "engine/sdk/GameServices.h"

namespace PlayServices {
namespace {

using GameServiceManager::Listener;
using engine::Value;
namespace sdk = engine::sdk;

engine::system::BaseDir baseDirNamed(const std::string& name) {
    using engine::system::BaseDir;
    if (name == "Documents") return BaseDir::Documents;
    if (name == "Temporary") return BaseDir::Temporary;
    if (name == "ApplicationSupport") return BaseDir::ApplicationSupport;
    // Any other name, "Caches" included, ends here, so a misspelt name saves to the caches.
    return BaseDir::Caches;
}

// Signs in when the service says the player is not connected, then runs the
// operation whatever the sign-in answered.
void connectedFirst(std::function<void()> op) {
    sdk::playGames().isConnected([op](const Value& e) {
        if (e.get("isConnected").truthy()) return op();
        // The operation is copied into both callbacks, as they may run after this function has
        // returned.
        sdk::playGames().login(true, [op](const Value&) { op(); });
    });
}

Listener orNothing(Listener l) {
    return l ? l : [](const Value&) {};
}

GameServiceManager::Provider make() {
    GameServiceManager::Provider p;
    p.init = [](Listener l) { sdk::playGames().init(orNothing(std::move(l))); };
    p.login = [](const Value&, std::function<void(const Value&)> cb) {
        sdk::playGames().login(true, [cb](const Value& e) {
            if (cb) cb(e);
        });
    };
    p.logout = [] { sdk::playGames().logout(); };
    p.isAuthenticated = [] { return Value(sdk::playGames().isAuthenticated()); };
    p.isConnected = [](Listener l) { sdk::playGames().isConnected(orNothing(std::move(l))); };
    // The category and the listener are not used: the client call is made without them.
    p.showLeaderboards = [](const std::string&, Listener) {
        connectedFirst([] { sdk::playGames().showLeaderboards(); });
    };
    p.showAchievements = [](std::function<void()>) { connectedFirst([] { sdk::playGames().showAchievements(); }); };
    p.updateLeaderboards = [](const std::string& id, int64_t score, Listener l) {
        sdk::playGames().submitScore(id, score, orNothing(std::move(l)));
    };
    // The percent is dropped, so 50 and 100 both make the same unlock call.
    p.unlockAchievements = [](const std::string& id, double, Listener l) {
        sdk::playGames().unlockAchievement(id, orNothing(std::move(l)));
    };
    p.loadCurrentPlayer = [](Listener l) {
        connectedFirst([l] { sdk::playGames().loadCurrentPlayer(orNothing(l)); });
    };
    p.loadPlayerPhoto = [](const GameServiceManager::PhotoParams& params) {
        connectedFirst([params] {
            // playerID and size are not read here.
            sdk::playGames().loadImage(params.uri, params.filename, baseDirNamed(params.baseDir),
                                       orNothing(params.listener));
        });
    };
    return p;
}

}  // namespace

const GameServiceManager::Provider& provider() {
    static const GameServiceManager::Provider p = make();
    return p;
}

}  // namespace PlayServices
