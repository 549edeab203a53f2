#pragma once
// Simulated measurement services: a Firebase-like analytics client, a
// Mixpanel-like client and a tracker with event/enterScene. All of them write
// to one journal that tests read; with persistence on (the desktop run) each
// entry is also appended as a JSON line to "analytics.jsonl" in the
// application-support folder of the data root.
#include <string>
#include <vector>

#include "engine/sdk/Sdk.h"

namespace engine::sdk {

struct AnalyticsEntry {
    std::string service;  // "firebase", "mixpanel", "tracker"
    std::string kind;     // "event", "userProperty", "screen", "identify", "superProperties", "people"
    std::string name;
    Value params;
    double time = 0;
};
const std::vector<AnalyticsEntry>& analyticsLog();

class FirebaseAnalytics {
public:
    void init();
    bool isInitialised() const { return initialised_; }
    // Calls before init are dropped, as the real client drops them.
    void logEvent(const std::string& name, const Value& params = Value::object());
    void setUserProperties(const std::string& name, const std::string& value);
    void setCurrentScreen(const std::string& screenName, const std::string& screenClass);

private:
    bool initialised_ = false;
};
FirebaseAnalytics& firebaseAnalytics();

class MixpanelClient {
public:
    explicit MixpanelClient(std::string token);
    const std::string& token() const { return token_; }
    void identify(const std::string& distinctId);
    // Properties sent with every later event.
    void registerSuperProperties(const Value& props);
    void track(const std::string& event, const Value& props = Value::object());
    void peopleSet(const Value& props);
    const std::string& distinctId() const { return distinctId_; }

private:
    std::string token_;
    std::string distinctId_;
    Value super_ = Value::object();
};

class Tracker {
public:
    // An event name followed by up to three values (absent ones are null).
    void event(const std::string& name, const Value& a = {}, const Value& b = {}, const Value& c = {});
    void enterScene(const std::string& screenName);
};

}  // namespace engine::sdk
