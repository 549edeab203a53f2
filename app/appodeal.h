#pragma once
// An older stand-alone front to the mediation network, kept beside the ad
// manager; no screen or step uses it. Its listeners are kept without
// duplicates and hear every network event, "init" included, as it comes.
#include <string>

#include "Libs/Ads/AdManager.h"

namespace appodeal {

using engine::Value;

// Options default to {appKey of the platform, testMode true}; options given
// replace that default whole. The listener, when given, is added.
void init(const AdManager::Listener& listener = {}, const Value& options = {});
void load();
bool isLoaded(const std::string& adType, const Value& options = {});
// Shown only when an ad of that type is loaded.
void show(const std::string& adType, const Value& options = {});
void hide(const std::string& adType);
void addEventListener(const AdManager::Listener& listener);
void removeEventListener(const AdManager::Listener& listener);

}  // namespace appodeal
