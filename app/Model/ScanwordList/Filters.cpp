/*
 * Runs the paged queries over the scanword table and makes the indexes they rely on. The filters
 * without an issue id go through page(); Series binds its own three parameters. Query text and
 * index definitions depend on each other, so change them together.
 */
#include "Model/ScanwordList/Filters.h"

#include "SQLiteHelper.h"

namespace Model::ScanwordList {

using engine::Array;
using engine::Value;

namespace {

// The arguments change places: the SQL says LIMIT before OFFSET, so count is bound first. Offset
// 20 with count 10 binds 10, 20 and gives rows 21 to 30.
Array page(const char* sql, int64_t offset, int64_t count) {
    return SQLiteHelper::execQuery(catalog(), sql, Array{Value(count), Value(offset)});
}

}  // namespace

Array All::getScanwords(int64_t offset, int64_t count, const Array&) {
    return page("SELECT * FROM scanword ORDER BY id DESC LIMIT ? OFFSET ?", offset, count);
}

Array New::getScanwords(int64_t offset, int64_t count, const Array&) {
    // Most rows are new: walking the ids beats sorting the index's matches
    // ("+" keeps SQLite off the percent index).
    return page("SELECT * FROM scanword WHERE +percent IS NULL OR +percent = 0 ORDER BY id DESC LIMIT ? OFFSET ?",
                offset, count);
}

// NULL, 0 and 100 all fall outside; the "+" serves the same purpose as in New.
Array Began::getScanwords(int64_t offset, int64_t count, const Array&) {
    return page("SELECT * FROM scanword WHERE +percent > 0 AND +percent < 100 ORDER BY id DESC LIMIT ? OFFSET ?",
                offset, count);
}

Array NewBegan::getScanwords(int64_t offset, int64_t count, const Array&) {
    // "= 0 or < 100" is "below 100"; a NULL percent matches neither.
    return page("SELECT * FROM scanword WHERE percent = 0 OR percent < 100 ORDER BY percent DESC, id DESC"
                " LIMIT ? OFFSET ?",
                offset, count);
}

// No "+" here: with percent fixed at 100, the (percent, id) index already holds the matches in id
// order.
Array Ended::getScanwords(int64_t offset, int64_t count, const Array&) {
    return page("SELECT * FROM scanword WHERE percent = 100 ORDER BY id DESC LIMIT ? OFFSET ?", offset, count);
}

// The condition repeats that of the partial index scanword_kept_id; SQLite uses such an index only
// when the query's WHERE implies its condition.
Array WithoutDeleted::getScanwords(int64_t offset, int64_t count, const Array&) {
    return page("SELECT *, IFNULL(is_deleted, 0) AS is_del FROM scanword WHERE IFNULL(is_deleted, 0) = 0"
                " ORDER BY id DESC LIMIT ? OFFSET ?",
                offset, count);
}

Array Series::getScanwords(int64_t offset, int64_t count, const Array& args) {
    // Without args a null is bound, and "series_id = NULL" matches no row.
    Array params{args.empty() ? Value() : args.front(), Value(count), Value(offset)};
    return SQLiteHelper::execQuery(catalog(), "SELECT * FROM scanword WHERE series_id = ? ORDER BY id DESC LIMIT ? OFFSET ?",
                                   params);
}

const std::vector<OwnIndex>& ownIndexes() {
    static const std::vector<OwnIndex> indexes{
        {"scanword_percent_id", "percent", "ON scanword (percent, id)"},
        // The rows the player kept, in id order, for the "withoutDeleted" pages.
        {"scanword_kept_id", "is_deleted", "ON scanword (id) WHERE IFNULL(is_deleted, 0) = 0"},
    };
    return indexes;
}

// Has no IF NOT EXISTS, because SQLite leaves those words out of the schema text.
std::string OwnIndex::storedSql() const { return "CREATE INDEX " + std::string(name) + " " + definition; }

void ensureIndexes() {
    if (!catalog().isOpen()) return;
    for (const auto& index : ownIndexes()) {
        // A catalogue without the column is passed over, since creating the index there would
        // fail.
        if (!SQLiteHelper::dbColumnExists(catalog(), "scanword", index.needs)) continue;
        SQLiteHelper::execQuery(catalog(), "CREATE INDEX IF NOT EXISTS " + std::string(index.name) + " " + index.definition);
    }
}

}  // namespace Model::ScanwordList
