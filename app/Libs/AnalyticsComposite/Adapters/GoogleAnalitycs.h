#pragma once
// An analytics adapter over a Google Analytics tracker (event with up to three
// values, enterScene). Registered by nothing in the app; whoever registers it
// supplies the tracker through init.
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/sdk/Analytics.h"

namespace GoogleAnalitycs {

void init(std::shared_ptr<engine::sdk::Tracker> tracker);
// Sends nothing before init.
void report(const std::string& operation, const engine::Array& args);
engine::Value adapter();

}  // namespace GoogleAnalitycs
