#pragma once
// A single value written out as form fields and query texts carry it.
#include <string>

#include "engine/core/Value.h"

namespace engine::data {

// Texts as they are; whole numbers (up to 1e15) without a fraction, other
// numbers with up to 14 significant digits; booleans as "true" or "false";
// null, lists, maps and functions as the empty text.
std::string scalarText(const Value& v);

}  // namespace engine::data
