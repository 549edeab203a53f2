#pragma once
// Packing of frame rectangles into a fixed sheet (MaxRects, several heuristics
// and orders tried until one fits).
#include <optional>
#include <utility>
#include <vector>

namespace atlas {

struct PackItem {
    int w = 0, h = 0;
};

// Top-left corners in the order of items, or nullopt when they do not fit.
std::optional<std::vector<std::pair<int, int>>> pack(int width, int height, const std::vector<PackItem>& items);

}  // namespace atlas
