/*
 * Finds a corner for each rectangle by tracking the free space of the sheet as a list of
 * overlapping free rectangles. Each run places the items one by one in a given order, picks a free
 * rectangle by score, then cuts the placed area out of the list. pack combines four orders with
 * four heuristics and returns the first run that places every item. Runs share no state, so each
 * starts from an empty sheet.
 */
#include "Pack.h"

#include <algorithm>
#include <climits>
#include <functional>
#include <numeric>

namespace atlas {

namespace {

struct R {
    int x, y, w, h;
};

// Shared edges count as inside, so two equal rectangles contain each other; the pruning in run has
// to allow for that.
bool contains(const R& a, const R& b) { return b.x >= a.x && b.y >= a.y && b.x + b.w <= a.x + a.w && b.y + b.h <= a.y + a.h; }

// One MaxRects run; heuristic 0 best short side, 1 best long side, 2 best area, 3 bottom-left.
std::optional<std::vector<std::pair<int, int>>> run(int W, int H, const std::vector<PackItem>& items,
                                                    const std::vector<size_t>& order, int heuristic) {
    std::vector<R> free{{0, 0, W, H}};
    std::vector<std::pair<int, int>> pos(items.size());
    for (size_t idx : order) {
        const PackItem& it = items[idx];
        long best1 = LONG_MAX, best2 = LONG_MAX;
        R chosen{-1, -1, 0, 0};
        for (const R& f : free) {
            if (f.w < it.w || f.h < it.h) continue;
            // For a 10 x 6 gap and a 4 x 5 item, dw is 6 and dh is 1: heuristic 0 scores (1, 6),
            // heuristic 1 (6, 1), heuristic 2 (40, 1). Lower wins.
            long dw = f.w - it.w, dh = f.h - it.h, s1 = 0, s2 = 0;
            switch (heuristic) {
            case 0: s1 = std::min(dw, dh); s2 = std::max(dw, dh); break;
            case 1: s1 = std::max(dw, dh); s2 = std::min(dw, dh); break;
            case 2: s1 = static_cast<long>(f.w) * f.h - static_cast<long>(it.w) * it.h; s2 = std::min(dw, dh); break;
            default: s1 = f.y + it.h; s2 = f.x; break;
            }
            if (s1 < best1 || (s1 == best1 && s2 < best2)) {
                best1 = s1;
                best2 = s2;
                chosen = {f.x, f.y, it.w, it.h};
            }
        }
        // No gap was large enough, since a real corner is never negative. One such item fails the
        // whole run.
        if (chosen.x < 0) return std::nullopt;
        pos[idx] = {chosen.x, chosen.y};
        // Split every free rectangle the placed one overlaps.
        std::vector<R> next;
        for (const R& f : free) {
            bool overlap = chosen.x < f.x + f.w && chosen.x + chosen.w > f.x && chosen.y < f.y + f.h && chosen.y + chosen.h > f.y;
            if (!overlap) {
                next.push_back(f);
                continue;
            }
            // The strips keep the full height or width of f and so overlap: placing 4 x 3 at the
            // corner of a 10 x 10 gap leaves {4, 0, 6, 10} and {0, 3, 10, 7}.
            if (chosen.x > f.x) next.push_back({f.x, f.y, chosen.x - f.x, f.h});
            if (chosen.x + chosen.w < f.x + f.w) next.push_back({chosen.x + chosen.w, f.y, f.x + f.w - chosen.x - chosen.w, f.h});
            if (chosen.y > f.y) next.push_back({f.x, f.y, f.w, chosen.y - f.y});
            if (chosen.y + chosen.h < f.y + f.h) next.push_back({f.x, chosen.y + chosen.h, f.w, f.y + f.h - chosen.y - chosen.h});
        }
        free.clear();
        for (size_t i = 0; i < next.size(); ++i) {
            bool inside = false;
            // Of equal rectangles the first survives; without the index test they would remove
            // each other and lose free space.
            for (size_t j = 0; j < next.size() && !inside; ++j)
                if (i != j && contains(next[j], next[i]) && (!contains(next[i], next[j]) || j < i)) inside = true;
            if (!inside) free.push_back(next[i]);
        }
    }
    return pos;
}

}  // namespace

std::optional<std::vector<std::pair<int, int>>> pack(int width, int height, const std::vector<PackItem>& items) {
    std::vector<std::function<bool(const PackItem&, const PackItem&)>> orders = {
        [](const PackItem& a, const PackItem& b) { return a.w * a.h > b.w * b.h; },
        [](const PackItem& a, const PackItem& b) { return a.h > b.h; },
        [](const PackItem& a, const PackItem& b) { return a.w > b.w; },
        [](const PackItem& a, const PackItem& b) { return std::max(a.w, a.h) > std::max(b.w, b.h); },
    };
    for (auto& cmp : orders) {
        std::vector<size_t> order(items.size());
        std::iota(order.begin(), order.end(), 0);
        // Stable, so items that compare equal keep their input order and the layout is repeatable.
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return cmp(items[a], items[b]); });
        for (int h = 0; h < 4; ++h)
            if (auto r = run(width, height, items, order, h)) return r;
    }
    return std::nullopt;
}

}  // namespace atlas
