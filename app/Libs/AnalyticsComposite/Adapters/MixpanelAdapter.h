#pragma once
// An analytics adapter over the Mixpanel client. It offers 33 of the facade's
// operations (none of the start-up ones), so Composite::add refuses it in the
// simulator. Registered by nothing in the app.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/sdk/Analytics.h"

namespace MixpanelAdapter {

// On a device: makes the client with the project token, identifies the device
// and sends the run's properties and the event "Online".
void init(const std::string& token);
void report(const std::string& operation, const engine::Array& args);
std::vector<std::string> operationNames();
engine::Value adapter();
// The client made by init, or nullptr.
engine::sdk::MixpanelClient* client();

}  // namespace MixpanelAdapter
