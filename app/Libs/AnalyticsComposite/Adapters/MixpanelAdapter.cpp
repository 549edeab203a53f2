/*
 * Turns analytics operations into Mixpanel events and profile updates. Calls enter through the
 * functions built by adapter and reach report, which treats a few operations itself and leaves the
 * others to Analytics::standardEvent for their event name and parameters. The client lives in a
 * runtime service and exists only after init has run on a device, so in the simulator reports do
 * nothing.
 */
#include "Libs/AnalyticsComposite/Adapters/MixpanelAdapter.h"

#include <set>

#include "Libs/AnalyticsComposite/Composite.h"
#include "Libs/Firebase/Analytics.h"
#include "engine/core/Runtime.h"
#include "engine/system/Device.h"

namespace MixpanelAdapter {
namespace {

struct State {
    // Decided once, when the state is first created.
    bool onDevice = !engine::system::device().isSimulator();
    std::unique_ptr<engine::sdk::MixpanelClient> client;
};
State& state() { return engine::runtime().service<State>(); }

// Read by both report and operationNames, so what is offered and what is sent stay in step.
const std::set<std::string>& notOffered() {
    static const std::set<std::string> s = {"startLoadModule", "errorLoadModule", "timeoutLoadModule", "timeLoadDb",
                                            "timeLoadAllModuls"};
    return s;
}

const engine::Value& arg(const engine::Array& args, size_t i) {
    return i < args.size() ? args[i] : engine::nullValue();
}

}  // namespace

// A second call replaces the client, and the old one is destroyed.
void init(const std::string& token) {
    State& s = state();
    if (!s.onDevice) return;
    const auto& d = engine::system::device();
    s.client = std::make_unique<engine::sdk::MixpanelClient>(token);
    // Identifying comes before the first track so that "Online" is counted for this device's id,
    // and the super properties are registered before it so that the event carries them.
    s.client->identify(d.deviceId);
    s.client->registerSuperProperties(engine::Value::object({{"Platform", d.platform},
                                                             {"App name", d.displayName},
                                                             {"App version", d.appVersionString},
                                                             {"Runtime build", d.buildId}}));
    s.client->track("Online");
    s.client->peopleSet(engine::Value::object({{"Architecture Info", d.architectureInfo},
                                               {"Manufacturer", d.manufacturer},
                                               {"Model", d.model},
                                               {"Model Name", d.modelName},
                                               {"Platform", d.platform},
                                               {"PlatformVersion", d.platformVersion}}));
}

void report(const std::string& operation, const engine::Array& args) {
    auto* c = state().client.get();
    if (!c || notOffered().count(operation)) return;
    // Offered, so that the adapter has the function, but nothing is sent for it.
    if (operation == "setCurrentScreen") return;
    if (operation == "logEvent") return c->track(arg(args, 0).asText(), arg(args, 1));
    if (operation == "logFirstSession") {
        // The argument is a table of functions: isFirstSession picks the event name and
        // getSessionLog supplies its parameters.
        const engine::Value& run = arg(args, 0);
        bool first = run.get("isFirstSession").call().truthy();
        return c->track(first ? "first_session" : "session", run.get("getSessionLog").call());
    }
    if (operation == "setUserProperties") return c->peopleSet(engine::Value::object({{"name", arg(args, 1)}}));
    // Operations for which standardEvent gives no result are dropped.
    if (auto e = Analytics::standardEvent(operation, args)) c->track(e->first, e->second);
}

// Filters the facade's list and keeps its order: 38 names less the 5 held back leaves 33.
std::vector<std::string> operationNames() {
    std::vector<std::string> out;
    for (const auto& n : Composite::operationNames())
        if (!notOffered().count(n)) out.push_back(n);
    return out;
}

engine::Value adapter() { return Composite::makeAdapter(operationNames(), report); }

// The state keeps ownership, so do not hold the pointer across another init.
engine::sdk::MixpanelClient* client() { return state().client.get(); }

}  // namespace MixpanelAdapter
