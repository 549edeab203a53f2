/*
 * Provides what the simulated services share: the call log, the run defaults, delivery on the
 * event loop and JSON files for state. Settings pass through configure into one process-wide
 * defaults object, which services copy from in their constructors, so configure has to run before
 * a service is made. The file helpers check persistence() on each call and do nothing, or return
 * an empty object, when it is off.
 */
#include "engine/sdk/Sdk.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/sdk/SdkInternal.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace engine::sdk {
namespace {

// Empty until setPersistence is called; until then the kind of clock decides, so an explicit false
// differs from unset.
std::optional<bool>& persistFlag() {
    static std::optional<bool> f;
    return f;
}

detail::RunDefaults& defaults() {
    static detail::RunDefaults d;
    return d;
}

std::string pathIn(const std::string& fileName) {
    return system::pathForFile(fileName, system::BaseDir::ApplicationSupport);
}

}  // namespace

void CallLog::add(const std::string& name, Value args) {
    calls_.push_back({name, std::move(args), runtime().getTimer()});
}

int CallLog::count(const std::string& name) const {
    int n = 0;
    for (auto& c : calls_)
        if (c.name == name) ++n;
    return n;
}

// The pointer goes into the vector, so a later add may invalidate it.
const Call* CallLog::last(const std::string& name) const {
    for (auto it = calls_.rbegin(); it != calls_.rend(); ++it)
        if (it->name == name) return &*it;
    return nullptr;
}

void setPersistence(bool on) { persistFlag() = on; }

bool persistence() { return persistFlag().value_or(!runtime().isVirtual()); }

// A key that is missing or of the wrong type leaves its default alone. Negative video seconds
// become 0.
void configure(const Value& s) {
    auto& d = defaults();
    if (s.get("SIM_ADS_FILL").isBool()) d.adsFill = s.get("SIM_ADS_FILL").asBool();
    if (s.get("SIM_ADS_VIDEO_SECONDS").isNumber())
        d.adsVideoSeconds = static_cast<int>(std::max<int64_t>(0, s.get("SIM_ADS_VIDEO_SECONDS").asInt()));
    if (s.get("SIM_TRACKING_ANSWER").isText()) d.trackingAnswer = s.get("SIM_TRACKING_ANSWER").asText();
    if (s.get("SIM_PUSH_FAIL").isBool()) d.pushFail = s.get("SIM_PUSH_FAIL").asBool();
    if (s.get("SIM_GAMES_LOGIN").isText()) d.gamesLogin = s.get("SIM_GAMES_LOGIN").asText();
    if (s.get("SIM_GAMES_INIT_FAIL").isBool()) d.gamesInitFail = s.get("SIM_GAMES_INIT_FAIL").asBool();
    if (s.get("SIM_APPLE_SIGNIN").isText()) d.appleSignIn = s.get("SIM_APPLE_SIGNIN").asText();
    if (s.get("SIM_SOCIAL_LOGIN").isText()) d.socialLogin = s.get("SIM_SOCIAL_LOGIN").asText();
}

void deliver(const Listener& fn, Value event, double delayMs) {
    if (!fn) return;
    // Even without a delay the event is posted, so the listener never runs inside the caller's own
    // call. The lambda holds copies, since the caller's arguments are gone by then.
    if (delayMs <= 0)
        runtime().post([fn, event] { fn(event); });
    else
        runtime().performWithDelay(delayMs, [fn, event](const TimerEvent&) { fn(event); });
}

namespace detail {

const RunDefaults& runDefaults() { return defaults(); }

void appendJsonLine(const std::string& fileName, const Value& line) {
    if (!persistence()) return;
    std::ofstream out(pathIn(fileName), std::ios::app);
    if (out) out << line.dump() << '\n';
}

Value readState(const std::string& fileName) {
    if (!persistence()) return Value::object();
    std::ifstream in(pathIn(fileName));
    if (!in) return Value::object();
    std::stringstream ss;
    ss << in.rdbuf();
    auto v = Value::parse(ss.str());
    // A file that parses to something other than an object, such as an array, is treated like a
    // broken one.
    if (!v || !v->isObject()) {
        std::fprintf(stderr, "sdk: %s is unreadable; starting afresh\n", fileName.c_str());
        return Value::object();
    }
    return *v;
}

void writeState(const std::string& fileName, const Value& state) {
    if (!persistence()) return;
    std::string why;
    // A failed save is only reported on stderr; the service carries on with its state in memory.
    if (!system::writeFileAtomic(pathIn(fileName), state.dump(2), {}, &why))
        std::fprintf(stderr, "sdk: %s not saved: %s\n", fileName.c_str(), why.c_str());
}

}  // namespace detail
}  // namespace engine::sdk
