/*
 * Passes ad calls on to the engine's ad SDK and fans its events out to a listener list held in a
 * service of the current runtime. init gives the SDK the dispatch function instead of a listener,
 * so each event goes to whoever is registered when it arrives.
 */
#include "appodeal.h"

#include <algorithm>
#include <vector>

#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Ads.h"
#include "engine/system/Device.h"

namespace appodeal {
namespace {

struct State {
    std::vector<AdManager::Listener> listeners;
    std::string appKey;
    bool testMode = true;
};
State& state() { return engine::runtime().service<State>(); }

// Walks a copy of the list, so a listener may add or remove listeners while it is called; one
// removed during a pass is still called in that pass.
void dispatch(const Value& event) {
    auto snapshot = state().listeners;
    for (const auto& l : snapshot)
        if (l && *l) (*l)(event);
}

}  // namespace

void init(const AdManager::Listener& listener, const Value& options) {
    State& s = state();
    const auto& dev = engine::system::device();
    // The keys are read when init runs, so settings loaded later do not reach the SDK through this
    // call.
    s.appKey = dev.isAndroid() ? Const::APPODEAL_KEY_ANDROID : dev.isIos() ? Const::APPODEAL_KEY_IOS : "";
    Value opts = options.isNull() ? Value::object({{"appKey", s.appKey}, {"testMode", s.testMode}}) : options;
    engine::sdk::appodeal().init(dispatch, opts);
    if (listener) addEventListener(listener);
}

void load() {}

bool isLoaded(const std::string& adType, const Value&) { return engine::sdk::appodeal().isLoaded(adType); }

void show(const std::string& adType, const Value& options) {
    if (engine::sdk::appodeal().isLoaded(adType)) engine::sdk::appodeal().show(adType, options);
}

void hide(const std::string& adType) { engine::sdk::appodeal().hide(adType); }

void addEventListener(const AdManager::Listener& listener) {
    auto& l = state().listeners;
    if (std::find(l.begin(), l.end(), listener) == l.end()) l.push_back(listener);
}

void removeEventListener(const AdManager::Listener& listener) {
    auto& l = state().listeners;
    l.erase(std::remove(l.begin(), l.end(), listener), l.end());
}

}  // namespace appodeal
