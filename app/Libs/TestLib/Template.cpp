/*
 * Keeps the suites in one vector in order of first registration and finds them by path;
 * registeredSuites hands out a reference to that vector, so later changes show through it.
 */
#include "Libs/TestLib/Template.h"

#include <algorithm>

namespace Libs::TestLib {

namespace {
std::vector<SuiteDef>& registry() {
    static std::vector<SuiteDef> r;
    return r;
}
}  // namespace

void registerSuite(SuiteDef suite) {
    auto& r = registry();
    auto it = std::find_if(r.begin(), r.end(), [&](const SuiteDef& s) { return s.path == suite.path; });
    // Assigning in place keeps the suite's earlier position in the order.
    if (it != r.end()) *it = std::move(suite);
    else r.push_back(std::move(suite));
}

void unregisterSuite(const std::string& path) {
    auto& r = registry();
    r.erase(std::remove_if(r.begin(), r.end(), [&](const SuiteDef& s) { return s.path == path; }), r.end());
}

const std::vector<SuiteDef>& registeredSuites() { return registry(); }

SuiteDef Template(const std::string& path) {
    SuiteDef s;
    s.path = path;
    s.init = [](Manager&) {};
    s.beforeClass = [] {};
    s.afterClass = [] {};
    s.beforeTest = [](const TestInfo&) {};
    s.afterTest = [](const TestInfo&) {};
    return s;
}

}  // namespace Libs::TestLib
