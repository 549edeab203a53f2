#pragma once
// Builds the self-check suite index from the registered suites that lie under
// the given folders: each suite {module, name, funcs}, each check {name, func,
// onlyDevice, beforeOff, afterOff, waitEnd, skip, runTags, beforParams,
// afterParams}, in folder and source order.
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace Libs::TestLib::IndexCreator {

struct Options {
    std::vector<std::string> dirTests;  // e.g. {"Tests/", "Libs/Tests/"}
    std::string fileIndex;              // module name of the stored index, e.g. "Tests.Index"
};

// Rebuilds the index and stores it (documents directory, "<fileIndex>.json").
engine::Value create(const Options& options);
// The stored index; an empty list when there is none.
engine::Value load(const std::string& fileIndex);

// One check's record from its name and annotations (warnings for unknown ones).
engine::Value parseCheck(const std::string& suiteName, const std::string& checkName,
                         const std::vector<std::string>& annotations, const std::string& file);

}  // namespace Libs::TestLib::IndexCreator
