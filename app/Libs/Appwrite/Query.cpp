#include "Libs/Appwrite/Query.h"

#include <cmath>
#include <cstdio>

namespace Appwrite::Query {
namespace {

std::string text(const engine::Value& v) {
    if (v.isText()) return v.asText();
    if (v.isInteger()) return std::to_string(v.asInt());
    if (v.isReal()) {
        double d = v.asNumber();
        if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.14g", d);
        return buf;
    }
    if (v.isBool()) return v.asBool() ? "true" : "false";
    return "";
}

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
std::string limit(const engine::Value& count) { return one("limit", text(count)); }
std::string offset(const engine::Value& count) { return one("offset", text(count)); }

}  // namespace Appwrite::Query
