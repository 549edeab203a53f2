#pragma once
// Runs scripts on a GridManager and records its events as text lines, each
// step headed by "> step".
#include <string>
#include <vector>

#include "ScanwordFixture.h"
#include "tools/scanword-dump/Script.h"

struct EventLog {
    std::vector<std::string> lines;
    app::model::GridManager::Listener listener() {
        return [this](const app::model::GridManagerEvent& e) { lines.push_back(e.toString()); };
    }
    // The events of the script only, the earlier ones dropped.
    std::string run(app::model::GridManager& m, const std::string& script) {
        lines.clear();
        for (const auto& step : scanword_script::parse(script)) {
            std::string head = "> " + step.verb;
            for (const auto& a : step.args) head += " " + a;
            lines.push_back(head);
            std::string error;
            EXPECT_TRUE(scanword_script::run(m, step, &error)) << error;
        }
        std::string out;
        for (const auto& l : lines) out += l + "\n";
        return out;
    }
};
