#pragma once
// The push-notification wrapper: starts the push service at launch and switches
// the player's subscription when the "Notifications" option changes. Push
// messages are left to the service's own display. A failure of the service is
// journaled and goes no further.
namespace PushNotification {

inline constexpr const char* moduleName = "PushNotification";

void init();
void SetSubscription(bool value);
// The last value given to SetSubscription (true until then).
bool subscription();

}  // namespace PushNotification
