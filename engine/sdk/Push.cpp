/*
 * Plays the push switch and the tracking prompt from scripted outcomes: messages go through the
 * loop to the handler that init stored, and the consent status settles at the first prompt that
 * brings a decision.
 */
#include "engine/sdk/Push.h"

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/SdkInternal.h"

namespace engine::sdk {

PushService::PushService() {
    if (detail::runDefaults().pushFail) script.subscriptionError = "push service unavailable";
}

void PushService::init(const std::string& appId, const std::string& projectNumber, Listener handler) {
    log_.add("init", Value::object({{"appId", appId}, {"projectNumber", projectNumber}}));
    // Thrown after logging but before any assignment, so a failed attempt is recorded while the
    // ids, handler and started_ stay as they were.
    if (!script.initError.empty()) throw Error(script.initError);
    appId_ = appId;
    projectNumber_ = projectNumber;
    handler_ = std::move(handler);
    started_ = true;
}

void PushService::setSubscription(bool subscribed) {
    log_.add("setSubscription", subscribed);
    if (!script.subscriptionError.empty()) throw Error(script.subscriptionError);
    subscribed_ = subscribed;
}

void PushService::deliverPush(const Value& message) {
    // Messages that arrive before init or while unsubscribed are dropped, not queued.
    if (started_ && subscribed_) deliver(handler_, message);
}

PushService& push() { return runtime().service<PushService>(); }

TrackingConsent::TrackingConsent() : defaultAnswer(detail::runDefaults().trackingAnswer) {}

void TrackingConsent::requestAuthorization(Listener listener) {
    ++requests_;
    // An answer of "notDetermined" leaves the question open, so the next request prompts again.
    if (status_ == "notDetermined") {
        ++prompts_;
        std::string answer = defaultAnswer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        status_ = answer;
    }
    deliver(listener, Value::object({{"name", "trackingAuthorization"}, {"status", status_}}));
}

TrackingConsent& tracking() { return runtime().service<TrackingConsent>(); }

}  // namespace engine::sdk
