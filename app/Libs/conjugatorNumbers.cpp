/*
 * Joins a count and its word form with a space: 3 takes few, while 0, 12 and -1 take many.
 */
#include "Libs/conjugatorNumbers.h"

namespace conjugatorNumbers {

std::string getStringCountItems(long long count, const std::string& one, const std::string& few,
                                const std::string& many) {
    const std::string& form = count == 1 ? one : (count >= 2 && count <= 4 ? few : many);
    return std::to_string(count) + " " + form;
}

}  // namespace conjugatorNumbers
