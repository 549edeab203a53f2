#pragma once
// Puzzles whose server information the feed already has, for this run only.
#include <cstdint>

namespace CasheInfoScanwords {

void setInfoScanwordIsSync(int64_t id);
bool isSyncInfoScanword(int64_t id);

}  // namespace CasheInfoScanwords
