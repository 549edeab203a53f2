#pragma once
// The page queries of the catalogue screens: each filter answers one page of
// whole `scanword` rows in its own order (offset, count and the issue id are
// bound parameters). A closed catalogue gives empty pages.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace Model::ScanwordList {

// getScanwords(offset, count, args): rows of one page; only "series" reads args.
using Filter = std::function<engine::Array(int64_t offset, int64_t count, const engine::Array& args)>;

namespace All { engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}); }
namespace New { engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}); }
namespace Began { engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}); }
namespace NewBegan { engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}); }
namespace Ended { engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}); }
// Rows carry one more column, is_del (is_deleted with NULL read as 0).
namespace WithoutDeleted { engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}); }
// args[0]: the issue id.
namespace Series { engine::Array getScanwords(int64_t offset, int64_t count, const engine::Array& args = {}); }

// An index the app makes in the player's catalogue: its name, the column it
// needs and its definition after the name.
struct OwnIndex {
    const char* name;
    const char* needs;
    const char* definition;
    // The text SQLite keeps for it in the schema.
    std::string storedSql() const;
};
const std::vector<OwnIndex>& ownIndexes();

// The indexes the ordered filters page through; made when the catalogue opens.
void ensureIndexes();

}  // namespace Model::ScanwordList
