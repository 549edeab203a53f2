/*
 * Passes the push subscription and the toast on to the engine; a standard exception from the push
 * service is printed and not rethrown, so the caller goes on.
 */
#include "Libs/KitBridge.h"

#include <iostream>

#include "engine/native/Native.h"
#include "engine/sdk/Push.h"

namespace KitBridge {

void playSound(const std::string& name) { (void)name; }

void enableSound(bool on) { (void)on; }

void setPushSubscription(bool subscribed) {
    try {
        engine::sdk::push().setSubscription(subscribed);
    } catch (const std::exception& e) {
        std::cerr << "PushNotification: " << e.what() << "\n";
    }
}

void toast(const std::string& text) { engine::native::toast(text); }

}  // namespace KitBridge
