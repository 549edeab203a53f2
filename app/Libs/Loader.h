#pragma once
// A download queue that fetches a list of files one after the other. A failed
// optional item is skipped; a failed required one ends the list in "abort" and
// leaves the queue busy until stop().
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/net/Network.h"
#include "engine/system/Paths.h"

namespace Loader {

struct Item {
    std::string url;
    std::string filename;
    engine::system::BaseDir baseDir = engine::system::BaseDir::Documents;
    bool optional = false;
};

// Every download event, its phase turned into "abort" or "finalize" at the end.
using Listener = std::function<void(const engine::net::NetworkEvent&)>;

// When ready: starts the list. When busy: prints "thread is busy" and drops it.
void download(const std::vector<Item>& items, Listener listener);
bool canLoad(const std::vector<Item>& items);
void stop();
// Items done and items given (0, 0 after stop).
std::pair<size_t, size_t> getQueueSize();
// "ready" or "busy".
std::string status();

}  // namespace Loader
