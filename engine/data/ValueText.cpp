/*
 * Writes one Value as text by testing its kind and formatting it to suit.
 */
#include "engine/data/ValueText.h"

#include <cmath>
#include <cstdio>

namespace engine::data {

std::string scalarText(const Value& v) {
    if (v.isText()) return v.asText();
    if (v.isInteger()) return std::to_string(v.asInt());
    if (v.isReal()) {
        double d = v.asNumber();
        // Below 1e15 the cast cannot overflow: 3.0 gives "3", while 1e15 itself gives "1e+15".
        if (std::floor(d) == d && std::fabs(d) < 1e15) return std::to_string(static_cast<long long>(d));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.14g", d);
        return buf;
    }
    if (v.isBool()) return v.asBool() ? "true" : "false";
    return "";
}

}  // namespace engine::data
