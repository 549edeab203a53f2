#pragma once
// Fetches the feed's cover images one after another instead of all at once:
// callers add requests, then call download(); each finished download starts
// the next waiting one and answers its request's own listener once.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/system/Paths.h"

namespace QueueDownload {

struct Request;
using RequestPtr = std::shared_ptr<Request>;

struct Request {
    std::string url;
    std::string saveName;  // relative to saveDir
    engine::system::BaseDir saveDir = engine::system::BaseDir::Caches;
    std::function<void(Request&)> listener;  // cleared before it is called
    // The caller's data; tiles are held weakly so an evicted tile is never touched.
    std::weak_ptr<void> target;
    bool isError = false;
    int status = -1;
};

// Appends to the waiting list unless a waiting request has the same url (then
// the new one is dropped, as the feed expects of its repeated covers).
void add(RequestPtr request);
// Starts the first waiting request, if any.
void download();
// Empties both lists; running downloads are not cancelled.
void clear();

size_t waitingCount();
size_t runningCount();

}  // namespace QueueDownload
