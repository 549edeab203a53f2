/*
 * Hands vibration requests to the engine; hasVibrator is a constant answer.
 */
#include "Libs/Wrapper/Vibrator.h"

#include "engine/native/Native.h"

namespace Vibrator {

void vibrate(const engine::Value& a, const engine::Value& b) { engine::native::vibrate(a, b); }

bool hasVibrator() { return true; }

}  // namespace Vibrator
