/*
 * Builds query texts by plain concatenation. Comparisons share a helper that puts their values in
 * brackets, while ordering, cursors, limit and offset share one that wraps a single argument.
 * Nothing is escaped here: Databases::listDocuments encodes the finished text when it adds it to
 * the URL.
 */
#include "Libs/Appwrite/Query.h"

#include "engine/data/ValueText.h"

namespace Appwrite::Query {
namespace {

std::string text(const engine::Value& v) { return engine::data::scalarText(v); }

// The brackets are written for a single value too: attribute "age" with 5 gives
// "lessThan(age,[5])", with the list 1, 2 "equal(age,[1,2])", and with an empty list
// "equal(age,[])".
std::string compare(const char* method, const std::string& attribute, const engine::Value& values) {
    std::string joined;
    if (values.isArray()) {
        for (const auto& v : values.asArray()) {
            if (!joined.empty()) joined += ",";
            joined += text(v);
        }
    } else {
        joined = text(values);
    }
    return std::string(method) + "(" + attribute + ",[" + joined + "])";
}

std::string one(const char* method, const std::string& arg) { return std::string(method) + "(" + arg + ")"; }

}  // namespace

std::string equal(const std::string& a, const engine::Value& v) { return compare("equal", a, v); }
std::string notEqual(const std::string& a, const engine::Value& v) { return compare("notEqual", a, v); }
std::string lessThan(const std::string& a, const engine::Value& v) { return compare("lessThan", a, v); }
std::string lessThanEqual(const std::string& a, const engine::Value& v) { return compare("lessThanEqual", a, v); }
std::string greaterThan(const std::string& a, const engine::Value& v) { return compare("greaterThan", a, v); }
std::string greaterThanEqual(const std::string& a, const engine::Value& v) {
    return compare("greaterThanEqual", a, v);
}
std::string orderAsc(const std::string& a) { return one("orderAsc", a); }
std::string orderDesc(const std::string& a) { return one("orderDesc", a); }
std::string cursorBefore(const std::string& id) { return one("cursorBefore", id); }
std::string cursorAfter(const std::string& id) { return one("cursorAfter", id); }
// The count goes through the same scalar conversion as compared values.
std::string limit(const engine::Value& count) { return one("limit", text(count)); }
std::string offset(const engine::Value& count) { return one("offset", text(count)); }

}  // namespace Appwrite::Query
