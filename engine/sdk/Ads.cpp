/*
 * Runs each ad network as a state machine driven by runtime timers. init() must finish its delay
 * before load() or show() can succeed; startLoad() then moves an ad type from loading to loaded or
 * failed, and show() uses up the loaded ad. At most one ad is on screen per network, and it ends
 * through tick() or closeAd(), which both reload the type on an auto-caching network. The outcomes
 * come from script, and the listener hears of them through emit().
 */
#include "engine/sdk/Ads.h"

#include "engine/core/Error.h"
#include "engine/sdk/SdkInternal.h"

namespace engine::sdk {
namespace {

const char* kAdTypes[] = {"banner", "interstitial", "rewardedVideo"};

// Accepts either a single type as text or an array of types.
bool listed(const Value& list, const std::string& adType) {
    if (list.isText()) return list.asText() == adType;
    for (auto& v : list.asArray())
        if (v.asText() == adType) return true;
    return false;
}

// service<>() is asked by type, so each network has its own subclass carrying its settings.
struct AppodealService : AdNetwork {
    AppodealService() : AdNetwork("Appodeal", true, "") {}
};
struct AdmobService : AdNetwork {
    AdmobService() : AdNetwork("Admob", false, "appId") {}
};

}  // namespace

AdNetwork::AdNetwork(std::string name, bool autoCache, std::string requiredKey)
    : name_(std::move(name)), autoCache_(autoCache), requiredKey_(std::move(requiredKey)) {
    // The run's defaults replace the header's initial values; a later change to script still wins.
    script.fillByDefault = detail::runDefaults().adsFill;
    script.videoSeconds = detail::runDefaults().adsVideoSeconds;
}

void AdNetwork::emit(const std::string& phase, const std::string& adType, bool isError, const std::string& response,
                     double delayMs) {
    deliver(listener_,
            Value::object({{"name", "adsRequest"},
                           {"provider", name_},
                           {"phase", phase},
                           {"type", adType},
                           {"isError", isError},
                           {"response", response}}),
            delayMs);
}

// An entry for the type beats the default: with fill {"banner": false} and fillByDefault true,
// banners fail while the other types load.
bool AdNetwork::fills(const std::string& adType) const {
    auto it = script.fill.find(adType);
    return it != script.fill.end() ? it->second : script.fillByDefault;
}

void AdNetwork::init(Listener listener, const Value& options) {
    // Logged before the checks, so a call that throws still shows in the log.
    log_.add("init", options);
    if (!requiredKey_.empty() && !options.get(requiredKey_).isText())
        throw Error(name_ + ": " + requiredKey_ + " is required");
    if (script.init == InitOutcome::Throw) throw Error(name_ + ": the network refused to start");
    listener_ = std::move(listener);
    initOptions_ = options;
    // The listener and options are kept, but initialised_ stays false: load() reports "failed" and
    // show() returns false.
    if (script.init == InitOutcome::Silent) return;
    // Ready after the network's start-up; an auto-caching network then loads
    // its supported types by itself.
    runtime().performWithDelay(script.initDelayMs, [this](const TimerEvent&) {
        initialised_ = true;
        emit("init", "", false, "");
        if (!autoCache_) return;
        // No supported list means every type in kAdTypes; a type on the disable list is skipped
        // even when supported.
        const Value& supported = initOptions_.get("supportedAdTypes");
        const Value& noCache = initOptions_.get("disableAutoCacheForAdTypes");
        for (const char* t : kAdTypes)
            if ((supported.isNull() || listed(supported, t)) && !listed(noCache, t)) startLoad(t);
    });
}

void AdNetwork::startLoad(const std::string& adType) {
    // A type already loaded or still loading is left alone, so a repeated load() starts no second
    // timer and brings no second event.
    if (loaded_[adType] || loading_.count(adType)) return;
    loading_[adType] = runtime().performWithDelay(script.loadDelayMs, [this, adType](const TimerEvent&) {
        // Cleared on either outcome, so a failed type can be asked for again; nothing retries it
        // by itself. The fill is decided here, not when the load began.
        loading_.erase(adType);
        if (fills(adType)) {
            loaded_[adType] = true;
            emit("loaded", adType, false, "");
        } else {
            emit("failed", adType, true, "no fill");
        }
    });
}

void AdNetwork::load(const std::string& adType, const Value& options) {
    log_.add("load", Value::object({{"adType", adType}, {"options", options}}));
    if (!initialised_) {
        emit("failed", adType, true, "not initialised");
        return;
    }
    startLoad(adType);
}

bool AdNetwork::isLoaded(const std::string& adType) const {
    if (!initialised_) return false;
    auto it = loaded_.find(adType);
    return it != loaded_.end() && it->second;
}

bool AdNetwork::show(const std::string& adType, const Value& options) {
    log_.add("show", Value::object({{"adType", adType}, {"options", options}}));
    if (!isLoaded(adType) || showing_) return false;
    // Each load serves one showing; the type must load again before the next.
    loaded_[adType] = false;
    showing_ = true;
    shown_ = {adType, adType == "rewardedVideo" ? script.videoSeconds : 0};
    emit("displayed", adType, false, "");
    if (adType == "rewardedVideo") {
        // A 15-second video gets 15 ticks a second apart, and the last one ends it. With no
        // seconds to count, a single posted tick() ends it.
        if (shown_.secondsLeft <= 0)
            runtime().post([this] { tick(); });
        else
            countdown_ = runtime().performWithDelay(
                1000, [this](const TimerEvent&) { tick(); }, shown_.secondsLeft);
    }
    return true;
}

void AdNetwork::tick() {
    // A posted tick may arrive after closeAd() has ended the ad.
    if (!showing_) return;
    if (shown_.secondsLeft > 0) --shown_.secondsLeft;
    if (shown_.secondsLeft > 0) return;
    const std::string type = shown_.adType;
    // Cleared before the events go out, so a listener that hears "closed" can show another ad.
    showing_ = false;
    countdown_ = 0;
    emit("playbackEnded", type, false, "");
    emit("closed", type, false, "");
    if (autoCache_) startLoad(type);
}

bool AdNetwork::closeAd() {
    if (!showing_) return false;
    // Leftover ticks would otherwise report "playbackEnded" for this video or shorten the next
    // one.
    runtime().cancelTimer(countdown_);
    countdown_ = 0;
    showing_ = false;
    emit("closed", shown_.adType, false, "");
    if (autoCache_) startLoad(shown_.adType);
    return true;
}

void AdNetwork::hide(const std::string& adType) {
    log_.add("hide", Value::object({{"adType", adType}}));
    // Only a banner can be hidden; an empty adType matches it too. Other types stay until
    // closeAd() or the end of their countdown.
    if (showing_ && shown_.adType == "banner" && (adType.empty() || adType == "banner")) closeAd();
}

AdNetwork& appodeal() { return runtime().service<AppodealService>(); }
AdNetwork& admob() { return runtime().service<AdmobService>(); }

}  // namespace engine::sdk
