/*
 * Funnels the calls of three analytics clients into record(), which appends a JSON line to a file
 * and keeps the entry in a journal owned by the runtime. The Firebase client drops calls made
 * before init(), while the other two record at once. The Mixpanel client also carries state
 * between calls: its super properties and distinct id are merged into each tracked event.
 */
#include "engine/sdk/Analytics.h"

#include "engine/core/Runtime.h"
#include "engine/sdk/SdkInternal.h"

namespace engine::sdk {
namespace {

struct Journal {
    std::vector<AnalyticsEntry> entries;
};

// The entry is moved into the journal last, because the JSON line still reads its fields. The
// epoch time goes only to the file.
void record(const char* service, const char* kind, const std::string& name, Value params) {
    AnalyticsEntry e{service, kind, name, std::move(params), runtime().getTimer()};
    detail::appendJsonLine("analytics.jsonl", Value::object({{"service", e.service},
                                                             {"kind", e.kind},
                                                             {"name", e.name},
                                                             {"params", e.params},
                                                             {"time", e.time},
                                                             {"epoch", runtime().epochSeconds()}}));
    runtime().service<Journal>().entries.push_back(std::move(e));
}

}  // namespace

// Refers to the live journal: later records show up in it, and may invalidate iterators and
// references to its entries.
const std::vector<AnalyticsEntry>& analyticsLog() { return runtime().service<Journal>().entries; }

void FirebaseAnalytics::init() { initialised_ = true; }

void FirebaseAnalytics::logEvent(const std::string& name, const Value& params) {
    if (initialised_) record("firebase", "event", name, params);
}

// The value is stored as plain text in params, not wrapped in an object.
void FirebaseAnalytics::setUserProperties(const std::string& name, const std::string& value) {
    if (initialised_) record("firebase", "userProperty", name, value);
}

void FirebaseAnalytics::setCurrentScreen(const std::string& screenName, const std::string& screenClass) {
    if (initialised_) record("firebase", "screen", screenName, Value::object({{"screenClass", screenClass}}));
}

FirebaseAnalytics& firebaseAnalytics() { return runtime().service<FirebaseAnalytics>(); }

MixpanelClient::MixpanelClient(std::string token) : token_(std::move(token)) {}

void MixpanelClient::identify(const std::string& distinctId) {
    distinctId_ = distinctId;
    record("mixpanel", "identify", distinctId, {});
}

void MixpanelClient::registerSuperProperties(const Value& props) {
    // Merges key by key: a repeated key takes the new value and the others stay. The record holds
    // only the props of this call.
    for (auto& [k, v] : props.asObject()) super_[k] = v;
    record("mixpanel", "superProperties", "", props);
}

void MixpanelClient::track(const std::string& event, const Value& props) {
    // Later writes win: super {"level": 1} with props {"level": 2} records level 2. A non-empty
    // distinct id goes in last and replaces any "distinct_id" among the props.
    Value all = super_;
    for (auto& [k, v] : props.asObject()) all[k] = v;
    if (!distinctId_.empty()) all["distinct_id"] = distinctId_;
    record("mixpanel", "event", event, all);
}

// The entry's name is the distinct id, empty until identify() sets one.
void MixpanelClient::peopleSet(const Value& props) { record("mixpanel", "people", distinctId_, props); }

void Tracker::event(const std::string& name, const Value& a, const Value& b, const Value& c) {
    // The arguments are told apart only by their position in the array.
    record("tracker", "event", name, Value::array({a, b, c}));
}

void Tracker::enterScene(const std::string& screenName) { record("tracker", "screen", screenName, {}); }

}  // namespace engine::sdk
