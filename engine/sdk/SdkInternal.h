#pragma once
// Defaults that the run settings give the simulated services; each service
// reads them when it is made for a runtime.
#include <string>

#include "engine/core/Value.h"

namespace engine::sdk::detail {

struct RunDefaults {
    bool adsFill = true;
    int adsVideoSeconds = 15;
    std::string trackingAnswer = "authorized";
    bool pushFail = false;
    std::string gamesLogin = "accept";
    bool gamesInitFail = false;
    std::string appleSignIn = "accept";
    std::string socialLogin = "accept";
};
const RunDefaults& runDefaults();

// Appends one JSON line to a file under the data root (persistence only).
void appendJsonLine(const std::string& fileName, const Value& line);
// Reads and atomically writes a JSON state file under the data root.
Value readState(const std::string& fileName);
void writeState(const std::string& fileName, const Value& state);  // atomically

}  // namespace engine::sdk::detail
