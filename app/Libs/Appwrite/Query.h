#pragma once
// The backend's query texts, such as "equal(name,[a,b])" or "limit(25)".
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace Appwrite::Query {

// values: one value or a list; texts go in as they are, numbers as decimals.
std::string equal(const std::string& attribute, const engine::Value& values);
std::string notEqual(const std::string& attribute, const engine::Value& values);
std::string lessThan(const std::string& attribute, const engine::Value& values);
std::string lessThanEqual(const std::string& attribute, const engine::Value& values);
std::string greaterThan(const std::string& attribute, const engine::Value& values);
std::string greaterThanEqual(const std::string& attribute, const engine::Value& values);
std::string orderAsc(const std::string& attribute);
std::string orderDesc(const std::string& attribute);
std::string cursorBefore(const std::string& id);
std::string cursorAfter(const std::string& id);
std::string limit(const engine::Value& count);
std::string offset(const engine::Value& count);

}  // namespace Appwrite::Query
