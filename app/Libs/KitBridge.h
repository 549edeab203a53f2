#pragma once
// The few services of the interface kit and the start-up that the settings
// screen and the side-menu rows call (named sounds, the sound switch, the
// push subscription, the toast), reached through one place so the screens do
// not depend on how each service is built.
#include <string>

namespace KitBridge {

void playSound(const std::string& name);
void enableSound(bool on);
void setPushSubscription(bool subscribed);
void toast(const std::string& text);

}  // namespace KitBridge
