#include "synchronizer.h"

namespace synchronizer {

void sendNotSyncScanwordsToServer() {}

void syncSettings(std::function<void()>) {}

}  // namespace synchronizer
