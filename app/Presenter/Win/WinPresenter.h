#pragma once
// The end-of-puzzle chain: after the last word the play presenter calls init
// with the puzzle's id and the hints granted; the chain's overlays open one
// after another, each with {scanword_id, winReward, listener = nextView while
// another follows}. This build's chain holds only "View.Win.HintsGranted".
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace WinPresenter {

// params {scanword_id, winReward}, either absent; restarts the chain.
void init(const engine::Value& params = {});
// Opens the next overlay of the chain.
void nextView();

// The chain's scene names (tests may replace it; init starts from the first).
std::vector<std::string>& chain();
// The index of the overlay opened last (0 before the first).
size_t position();

}  // namespace WinPresenter
