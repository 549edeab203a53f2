#pragma once
// The ad facade: drives one ad network through the adapter chosen by the
// `plugin` option at init, and hands every ad event {phase, type, isError,
// response} unchanged to its listeners. Off a device it validates and stays
// idle: no adapter is taken and the init listener is never called.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace AdManager {

using engine::Value;
using EventFn = std::function<void(const Value& event)>;
// Listeners are compared by identity: keep the pointer to remove it again.
using Listener = std::shared_ptr<EventFn>;
inline Listener makeListener(EventFn fn) { return std::make_shared<EventFn>(std::move(fn)); }

// An adapter: a name and the five contract operations. An operation left empty
// makes init refuse the adapter.
struct Adapter {
    std::string name;
    std::function<void(const Value& options)> init;
    std::function<void(const std::string& adType, const Value& options)> load;
    std::function<bool(const std::string& adType)> isLoaded;
    std::function<void(const std::string& adType, const Value& options)> show;
    std::function<void(const std::string& adType)> hide;
};

// Validates listener and options, sets options.adListener to the dispatcher
// and, on a device, starts the adapter registered under options.plugin. An
// adapter init that raises is journaled and leaves the facade not initialised.
void init(std::function<void()> listener, const Value& options);
void load(const std::string& adType, const Value& options = {});
// No value before initialisation.
std::optional<bool> isLoaded(const std::string& adType);
void show(const std::string& adType, const Value& options = {});
void hide(const std::string& adType = "");
void addEventListener(const Listener& listener);
// Removes the first entry of that listener.
void removeEventListener(const Listener& listener);

bool isInitialised();
size_t listenerCount();
// The registry ("appodeal", "admob"); registering a key replaces its adapter.
void registerAdapter(const std::string& key, Adapter adapter);

}  // namespace AdManager
