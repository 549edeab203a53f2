/*
 * Passes start-up and subscription changes to the push service through one guard that turns
 * exceptions into journal entries. The chosen subscription is also kept in a runtime service,
 * where it can be read back without asking the push service.
 */
#include "PushNotification.h"

#include <exception>
#include <functional>

#include "Libs/Crashlogs/SessionLog.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/sdk/Push.h"

namespace PushNotification {
namespace {

struct State {
    bool subscribed = true;
};
State& state() { return engine::runtime().service<State>(); }

void protectedCall(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        SessionLog::adEvent(engine::Value::object({{"file", "PushNotification"}, {"error", e.what()}}));
    } catch (...) {
        SessionLog::adEvent(engine::Value::object({{"file", "PushNotification"}, {"error", "unknown error"}}));
    }
}

}  // namespace

void init() {
    protectedCall([] {
        engine::sdk::push().init(Const::ONE_SIGNAL_ID_APP, Const::ONE_SIGNAL_ID_PROJECT, [](const engine::Value&) {});
    });
}

void SetSubscription(bool value) {
    // Recorded before the service is called, so the player's choice is remembered even when that
    // call throws.
    state().subscribed = value;
    protectedCall([value] { engine::sdk::push().setSubscription(value); });
}

bool subscription() { return state().subscribed; }

}  // namespace PushNotification
