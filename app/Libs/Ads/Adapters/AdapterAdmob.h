#pragma once
// The ad manager's adapter over the second network (AdMob). Registered, but
// the start-up chooses the mediation network.
#include <string>

#include "Libs/Ads/AdManager.h"

namespace AdapterAdmob {

using engine::Value;

inline const char* name = "Admob";
// Requires appId ("options.appId is required").
void init(const Value& options);
void load(const std::string& adType, const Value& options = {});
bool isLoaded(const std::string& adType);
// Options default to {yAlign "bottom"}; the network gets {y, bgColor}.
void show(const std::string& adType, const Value& options = {});
void hide();

AdManager::Adapter adapter();

}  // namespace AdapterAdmob
