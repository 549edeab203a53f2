#pragma once
// The ad manager's adapter over the mediation network (Appodeal).
#include <string>

#include "Libs/Ads/AdManager.h"

namespace AdapterAppodeal {

using engine::Value;

inline const char* name = "Appodeal";
// Requires appKey ("options.appKey is required"; an empty text passes).
void init(const Value& options);
void load(const std::string& adType);
bool isLoaded(const std::string& adType);
// Options default to {yAlign "bottom"}; the network gets {yAlign, placement}.
void show(const std::string& adType, const Value& options = {});
void hide(const std::string& adType);

AdManager::Adapter adapter();

}  // namespace AdapterAppodeal
