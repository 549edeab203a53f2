#pragma once
// Copying, counting, searching and pruning of the app's open tables.
// Lists are arrays, records are objects; positions answered for lists are
// 0-based array indexes.
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace TableEx {

using engine::Value;

Value shallow_copy(const Value& table);
Value deepcopy(const Value& value);
size_t getCountItems(const Value& table);
// A key (object) or index (array) holding the value; the last one met; null when none.
Value indexOf(const Value& table, const Value& value);
bool isExistByValue(const Value& table, const Value& value);
// Nulls every entry equal to the value in place (a list keeps its holes) and
// answers fixIndexTable of the result.
Value removeByValue(Value& table, const Value& value);
// A copy whose keys that read as numbers become numbers: a record keyed only by
// positive whole numbers ("1", "2", ...) becomes a list, entry k at position k.
Value fixIndexTable(const Value& table);
Value converValuesToKeys(const Value& list, const Value& value);
Value reverseTable(const Value& list);
// The JSON of the file after fixIndexTable; nullopt when it cannot be read or decoded.
std::optional<Value> getTableFromJsonFile(const std::string& path);
// Debug dump to stdout.
void print(const Value& value);
std::string printToString(const Value& value);

}  // namespace TableEx
