#pragma once
// One short vibration of the device.
#include "engine/core/Value.h"

namespace Vibrator {

// Both arguments go to the device's vibration service unchanged.
void vibrate(const engine::Value& a = {}, const engine::Value& b = {});
bool hasVibrator();

}  // namespace Vibrator
