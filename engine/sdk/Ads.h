#pragma once
// Simulated ad networks: the mediation network (Appodeal-like) and the second
// network (AdMob-like). Events: {phase "init", "loaded", "failed", "displayed",
// "playbackEnded", "closed", type, isError, response}. A shown rewarded video
// counts down on the runtime clock (a window run can draw currentAd()), then
// reports "playbackEnded" and "closed".
#include <map>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/sdk/Sdk.h"

namespace engine::sdk {

class AdNetwork {
public:
    enum class InitOutcome { Ready, Throw, Silent };
    // What the network will do; tests and run settings change it.
    struct Script {
        InitOutcome init = InitOutcome::Ready;
        double initDelayMs = 300;
        double loadDelayMs = 500;
        int videoSeconds = 15;
        bool fillByDefault = true;
        std::map<std::string, bool> fill;  // per ad type, over fillByDefault
    };

    AdNetwork(std::string name, bool autoCache, std::string requiredKey);

    const std::string& name() const { return name_; }
    Script script;
    void setFill(const std::string& adType, bool loads) { script.fill[adType] = loads; }

    // The SDK calls. init throws engine::Error when the network refuses to
    // start (InitOutcome::Throw, or the second network without its appId).
    void init(Listener listener, const Value& options);
    void load(const std::string& adType, const Value& options = {});
    bool isLoaded(const std::string& adType) const;
    bool show(const std::string& adType, const Value& options = {});
    void hide(const std::string& adType = "");

    // Test API and state for a renderer.
    const CallLog& log() const { return log_; }
    bool isInitialised() const { return initialised_; }
    const Value& initOptions() const { return initOptions_; }
    struct ShownAd {
        std::string adType;
        int secondsLeft = 0;  // rewarded video countdown
    };
    const ShownAd* currentAd() const { return showing_ ? &shown_ : nullptr; }
    // The player closes the shown ad; a video closed early gives no "playbackEnded".
    bool closeAd();

private:
    void emit(const std::string& phase, const std::string& adType, bool isError, const std::string& response,
              double delayMs = 0);
    void startLoad(const std::string& adType);
    void tick();
    bool fills(const std::string& adType) const;

    std::string name_;
    bool autoCache_;
    std::string requiredKey_;
    Listener listener_;
    Value initOptions_;
    bool initialised_ = false;
    std::map<std::string, bool> loaded_;
    std::map<std::string, TimerId> loading_;
    bool showing_ = false;
    ShownAd shown_;
    TimerId countdown_ = 0;
    CallLog log_;
};

AdNetwork& appodeal();  // auto-caches its supported ad types after init
AdNetwork& admob();     // needs appId; loads only when asked

}  // namespace engine::sdk
