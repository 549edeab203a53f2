/*
 * Keeps puzzle ids in a set held by a runtime service, so callers share the marks; marking an id
 * twice changes nothing.
 */
#include "Model/CasheInfoScanwords.h"

#include <unordered_set>

#include "engine/core/Runtime.h"

namespace CasheInfoScanwords {
namespace {
struct Ids {
    std::unordered_set<int64_t> ids;
};
Ids& ids() { return engine::runtime().service<Ids>(); }
}  // namespace

void setInfoScanwordIsSync(int64_t id) { ids().ids.insert(id); }

bool isSyncInfoScanword(int64_t id) { return ids().ids.count(id) > 0; }

}  // namespace CasheInfoScanwords
