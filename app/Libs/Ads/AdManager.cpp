/*
 * Routes ad calls to one chosen adapter and ad events back to the app. init() checks its
 * arguments, puts a callback under adListener in the options and starts the adapter; the events
 * that the adapter sends to this callback go through dispatch() to the listeners. load, show and
 * hide are silently ignored until an adapter is set and initialised. All of this state sits in one
 * runtime service.
 */
#include "Libs/Ads/AdManager.h"

#include <vector>

#include "Libs/Ads/Adapters/AdapterAdmob.h"
#include "Libs/Ads/Adapters/AdapterAppodeal.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/system/Device.h"

namespace AdManager {
namespace {

struct State {
    bool onDevice = !engine::system::device().isSimulator();
    std::map<std::string, Adapter> registry{{"appodeal", AdapterAppodeal::adapter()},
                                            {"admob", AdapterAdmob::adapter()}};
    std::optional<Adapter> adapter;
    bool initialised = false;
    std::function<void()> initListener;
    std::vector<Listener> listeners;
};
State& state() { return engine::runtime().service<State>(); }

// An event with phase "init" marks the facade ready and calls the init listener before the event
// listeners see it, so they already find isInitialised() true.
void dispatch(const Value& event) {
    State& s = state();
    if (event.get("phase").asText() == "init") {
        s.initialised = true;
        if (s.initListener) {
            // The call runs on a copy because the listener may call init() again, which would
            // replace the stored function while it is running.
            auto fn = s.initListener;
            fn();
        }
    }
    // A listener removed by another one during this event is still called for it, and the copied
    // pointers keep it alive until the loop ends.
    auto snapshot = state().listeners;  // changes count from the next event
    for (const auto& l : snapshot)
        if (l && *l) (*l)(event);
}

void check(bool ok, const std::string& message) {
    if (!ok) throw engine::Error(message);
}

}  // namespace

// Bad arguments throw engine::Error, on a simulator as well, because the device test comes only
// after the argument checks. The adapter's operations are checked on a device only.
void init(std::function<void()> listener, const Value& options) {
    check(static_cast<bool>(listener), "listener is not a function value");
    State& s = state();
    s.initListener = listener;
    check(!options.isNull(), "argument #1 is required(table)");
    check(options.isObject(), "argument #1 is not table value");
    const Value& plugin = options.get("plugin");
    check(plugin.truthy(), "options.plugin is required");
    std::string key = plugin.isText() ? plugin.asText() : plugin.toString();
    check(s.registry.count(key) > 0, key + " is not supported");
    Value opts = options;
    opts["adListener"] = Value([](const engine::Array& args) {
        dispatch(args.empty() ? Value() : args[0]);
        return Value();
    });
    if (!s.onDevice) return;
    const Adapter& a = s.registry.at(key);
    const std::string name = a.name.empty() ? "unknown plugin" : a.name;
    const std::pair<const char*, bool> contract[] = {{"init", static_cast<bool>(a.init)},
                                                     {"load", static_cast<bool>(a.load)},
                                                     {"isLoaded", static_cast<bool>(a.isLoaded)},
                                                     {"show", static_cast<bool>(a.show)},
                                                     {"hide", static_cast<bool>(a.hide)}};
    for (const auto& [op, present] : contract)
        check(present, name + " function '" + op + "' is not is not implemented");
    // The adapter is stored after the contract check, so a refused one does not displace the one
    // in use. It is stored before a.init so that an init listener called from within it can
    // already load or show ads.
    s.adapter = a;
    try {
        a.init(opts);
        // A normal return is enough to count as initialised, even with no "init" event; the init
        // listener, however, is called by that event alone.
        s.initialised = true;
    } catch (const std::exception& e) {
        // The adapter stays set after a failure, and this flag is what keeps load, show and hide
        // from reaching it.
        s.initialised = false;
        SessionLog::adEvent(Value::object(
            {{"name", "AdManager.init"}, {"plugin", key}, {"isError", true}, {"response", std::string(e.what())}}));
    }
}

void load(const std::string& adType, const Value& options) {
    State& s = state();
    if (s.initialised && s.adapter) s.adapter->load(adType, options);
}

std::optional<bool> isLoaded(const std::string& adType) {
    State& s = state();
    // The empty result lets a caller tell a facade that is not ready from an ad that is not
    // loaded, which gives false.
    if (!s.initialised || !s.adapter) return std::nullopt;
    return s.adapter->isLoaded(adType);
}

void show(const std::string& adType, const Value& options) {
    State& s = state();
    if (s.initialised && s.adapter) s.adapter->show(adType, options);
}

void hide(const std::string& adType) {
    State& s = state();
    if (s.initialised && s.adapter) s.adapter->hide(adType);
}

// Duplicates are kept: a listener added twice is called twice for each event and takes two
// removals.
void addEventListener(const Listener& listener) { state().listeners.push_back(listener); }

void removeEventListener(const Listener& listener) {
    auto& list = state().listeners;
    for (auto it = list.begin(); it != list.end(); ++it)
        if (*it == listener) {
            list.erase(it);
            return;
        }
}

bool isInitialised() { return state().initialised; }
size_t listenerCount() { return state().listeners.size(); }
// The adapter in use is a copy, so a replacement registered under its key takes effect only at the
// next init().
void registerAdapter(const std::string& key, Adapter adapter) { state().registry[key] = std::move(adapter); }

}  // namespace AdManager
