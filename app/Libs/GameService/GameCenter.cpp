/*
 * Builds a table of closures over the Game Center client and one remembered flag. Player
 * operations pass through signedInFirst, which runs them at once when the flag is set and
 * otherwise hands them to signIn, to be run from its success callback. Empty listeners are
 * replaced before they reach the client.
 */
#include "Libs/GameService/GameCenter.h"

#include <cstdio>

#include "engine/core/Runtime.h"
#include "engine/sdk/GameServices.h"

namespace GameCenter {
namespace {

using GameServiceManager::Listener;
using engine::Value;
namespace sdk = engine::sdk;

struct State {
    Value signedIn;  // null until the first successful sign-in
};
State& state() { return engine::runtime().service<State>(); }

Listener orNothing(Listener l) {
    return l ? l : [](const Value&) {};
}

// The continuation runs only after a success, and after the flag is set, so code it calls already
// sees the player as signed in. A failure is printed and the continuation dropped.
void signIn(std::function<void()> then) {
    sdk::gameCenter().login([then](const Value& e) {
        if (e.get("data").truthy()) {
            state().signedIn = true;
            if (then) then();
            return;
        }
        std::printf("Game Center: sign-in failed: %s %s\n", e.get("errorCode").toString().c_str(),
                    e.get("errorMessage").toString().c_str());
    });
}

// Runs the operation once the player is signed in; a failed sign-in drops it.
void signedInFirst(std::function<void()> op) {
    if (state().signedIn.truthy()) return op();
    signIn(std::move(op));
}

GameServiceManager::Provider make() {
    GameServiceManager::Provider p;
    p.init = [](Listener l) {
        // No client call is made: the event is reported at once, inside init.
        if (l) l(Value::object({{"name", "init"}}));
    };
    p.login = [](const Value&, std::function<void(const Value&)> cb) {
        // The callback gets a null value, not the client's event, and is not called when the
        // sign-in fails.
        signIn([cb] {
            if (cb) cb(Value());
        });
    };
    p.logout = [] {};
    p.isAuthenticated = [] { return state().signedIn; };
    p.isConnected = [](Listener l) {
        if (l) l(Value::object({{"name", "isConnected"}, {"isConnected", state().signedIn}}));
    };
    p.showLeaderboards = [](const std::string& category, Listener l) {
        signedInFirst([category, l] { sdk::gameCenter().showLeaderboards(category, "AllTime", orNothing(l)); });
    };
    p.showAchievements = [](std::function<void()> cb) {
        signedInFirst([cb] {
            // The callback runs before the achievements are requested.
            if (cb) cb();
            sdk::gameCenter().showAchievements("AllTime");
        });
    };
    p.updateLeaderboards = [](const std::string& id, int64_t score, Listener l) {
        signedInFirst([id, score, l] { sdk::gameCenter().setHighScore(id, score, orNothing(l)); });
    };
    p.unlockAchievements = [](const std::string& id, double percent, Listener l) {
        signedInFirst([id, percent, l] { sdk::gameCenter().unlockAchievement(id, percent, true, orNothing(l)); });
    };
    p.loadCurrentPlayer = [](Listener l) {
        signedInFirst([l] { sdk::gameCenter().loadLocalPlayer(orNothing(l)); });
    };
    p.loadPlayerPhoto = [](const GameServiceManager::PhotoParams& params) {
        signedInFirst([params] {
            sdk::gameCenter().loadPlayerPhoto(params.playerID, params.size, orNothing(params.listener));
        });
    };
    return p;
}

}  // namespace

const GameServiceManager::Provider& provider() {
    // Built once and kept until the program ends, so the facade can hold a plain pointer to it.
    static const GameServiceManager::Provider p = make();
    return p;
}

Value signedIn() { return state().signedIn; }

}  // namespace GameCenter
