#pragma once
// A count followed by its Russian noun form, by whole count alone: 1 takes the
// first form, 2 to 4 the second, every other count (21 included) the third.
#include <string>

namespace conjugatorNumbers {

std::string getStringCountItems(long long count, const std::string& one, const std::string& few,
                                const std::string& many);

}  // namespace conjugatorNumbers
