#pragma once
// The simulated push-notification service (OneSignal-like) and the iOS
// tracking-consent prompt.
#include <deque>
#include <string>

#include "engine/sdk/Sdk.h"

namespace engine::sdk {

class PushService {
public:
    struct Script {
        std::string initError;          // non-empty: init throws it
        std::string subscriptionError;  // non-empty: setSubscription throws it
    };
    PushService();
    Script script;

    // Starts the service; the handler hears the push messages (deliverPush).
    void init(const std::string& appId, const std::string& projectNumber, Listener handler);
    // The subscription switch; throws engine::Error when scripted to fail.
    void setSubscription(bool subscribed);

    bool isStarted() const { return started_; }
    bool isSubscribed() const { return subscribed_; }
    const std::string& appId() const { return appId_; }
    const std::string& projectNumber() const { return projectNumber_; }
    const CallLog& log() const { return log_; }
    // Test API: a push message arrives ({alert, custom, ...}).
    void deliverPush(const Value& message);

private:
    bool started_ = false;
    bool subscribed_ = true;
    std::string appId_, projectNumber_;
    Listener handler_;
    CallLog log_;
};
PushService& push();

// App Tracking Transparency: statuses "notDetermined", "authorized",
// "denied", "restricted". The first request prompts the player; once decided,
// every request answers the decided status without a prompt.
class TrackingConsent {
public:
    TrackingConsent();
    // Answers given by the player to the next prompts, in order; when none is
    // left the prompt answers defaultAnswer.
    std::deque<std::string> answers;
    std::string defaultAnswer;

    const std::string& status() const { return status_; }
    void setStatus(const std::string& s) { status_ = s; }
    // The listener hears {name "trackingAuthorization", status} on the loop.
    void requestAuthorization(Listener listener);
    int prompts() const { return prompts_; }
    int requests() const { return requests_; }

private:
    std::string status_ = "notDetermined";
    int prompts_ = 0;
    int requests_ = 0;
};
TrackingConsent& tracking();

}  // namespace engine::sdk
