#pragma once
// One grant per rewarded video that a screen itself asked to show: the screen
// arms it right before its show call, and only the first "playbackEnded" of a
// "rewardedVideo" without an error spends it. A repeated end, the video's own
// close, an error or another ad type grants nothing; another ad type's close
// (an interstitial or a banner) leaves the video's grant pending.
#include "engine/core/Value.h"

namespace Presenter {

class RewardedVideoGrant {
public:
    void arm() { armed_ = true; }
    void disarm() { armed_ = false; }
    bool isArmed() const { return armed_; }
    // Whether this ad event grants the hint; a grant or the video's close disarms.
    bool take(const engine::Value& event) {
        const std::string phase = event.get("phase").asText();
        if (event.get("type").asText() != "rewardedVideo") return false;
        if (phase == "closed") {
            armed_ = false;
            return false;
        }
        if (!armed_ || phase != "playbackEnded" || event.get("isError").asBool()) return false;
        armed_ = false;
        return true;
    }

private:
    bool armed_ = false;
};

}  // namespace Presenter
