/*
 * Applies immersive mode at start-up and again whenever the app resumes, through one helper.
 */
#include "Model/Loader/Adapters/HidderSystemUI.h"

#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Device.h"

namespace Model::Loader::Adapters::HidderSystemUI {
namespace {

void hide() {
    const auto& dev = engine::system::device();
    // The check sits here so that both callers can call without conditions; up to level 28 nothing
    // happens.
    if (dev.isAndroid() && dev.androidApiLevel > 28) engine::native::setSystemUiVisibility("immersiveSticky");
}

}  // namespace

void init(const LoadManager::OnEnd&, const engine::Value&) {
    hide();
    // Each run of init adds another listener, so repeated runs would repeat the work at every
    // resume.
    engine::runtime().addSystemListener([](const engine::SystemEvent& e) {
        if (e.type == "applicationResume") hide();
    });
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::HidderSystemUI
