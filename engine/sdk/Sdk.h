#pragma once
// Common ground of the simulated vendor services: none of the vendors' SDKs
// exist here, so each service is a small object of our own that behaves to the
// app like the real one, answers on the event loop, records every call for
// tests and takes its outcomes from a script that tests or run settings set.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine::sdk {

// Every service event is a table, as the vendors' plugins deliver them.
using Listener = std::function<void(const Value& event)>;

struct Call {
    std::string name;
    Value args;
    double time = 0;  // runtime ms
};

// A service's record of what the app asked of it.
class CallLog {
public:
    void add(const std::string& name, Value args = {});
    const std::vector<Call>& calls() const { return calls_; }
    int count(const std::string& name) const;
    const Call* last(const std::string& name) const;  // nullptr when never called

private:
    std::vector<Call> calls_;
};

// Services that keep state across runs (game services) and the analytics
// journal write files under the data root only when persistence is on: by
// default in a real-clock run, never in a test unless it asks.
void setPersistence(bool on);
bool persistence();

// Applies the scripted outcomes named in the run settings (a flat object):
//   SIM_ADS_FILL (bool, ads load), SIM_ADS_VIDEO_SECONDS (number),
//   SIM_TRACKING_ANSWER ("authorized", "denied", "restricted", "notDetermined"),
//   SIM_PUSH_FAIL (bool, the subscription switch fails),
//   SIM_GAMES_LOGIN ("accept", "refuse", "silent"), SIM_GAMES_INIT_FAIL (bool),
//   SIM_APPLE_SIGNIN ("accept", "refuse"), SIM_SOCIAL_LOGIN ("accept", "refuse").
// Keys left out keep their defaults.
void configure(const Value& settings);

// Posts a service event to the loop after delayMs (0: as soon as possible).
void deliver(const Listener& fn, Value event, double delayMs = 0);

}  // namespace engine::sdk
