/*
 * Hides the system bars once during start-up and ends the step in the same call.
 */
#include "Model/Loader/Adapters/AndroidFullscreen.h"

#include "engine/native/Native.h"
#include "engine/system/Device.h"

namespace Model::Loader::Adapters::AndroidFullscreen {

void init(const LoadManager::OnEnd&, const engine::Value&) {
    const auto& dev = engine::system::device();
    // Level 28 itself is excluded, so the mode applies from 29 on; otherwise the step ends with
    // nothing changed.
    if (dev.isAndroid() && dev.androidApiLevel > 28) engine::native::setSystemUiVisibility("immersiveSticky");
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::AndroidFullscreen
