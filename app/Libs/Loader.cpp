/*
 * Runs one download at a time from a shared queue. fetchFirst requests the front item, and its
 * events come to onEvent, which on "ended" either aborts, drops the item and fetches the next, or
 * finishes. The busy flag guards the queue against a second list, and the generation number tells
 * events of the present list from late ones after stop().
 */
#include "Libs/Loader.h"

#include <deque>
#include <iostream>

#include "engine/core/Runtime.h"

namespace Loader {
namespace {

struct State {
    engine::net::RequestId id = 0;
    bool busy = false;
    std::deque<Item> queue;
    size_t size = 0;
    Listener listener;
    uint64_t generation = 0;  // a stop() forgets the events of the list before it
};

State& state() { return engine::runtime().service<State>(); }

void fetchFirst();

void onEvent(uint64_t generation, const engine::net::NetworkEvent& e) {
    State& s = state();
    if (generation != s.generation || s.queue.empty()) return;
    engine::net::NetworkEvent out = e;
    // Copied, so the function stays alive if it calls stop(), which resets the state.
    Listener listener = s.listener;
    if (e.phase == "ended") {
        const Item& item = s.queue.front();
        if (!item.optional && (e.isError || e.status != 200)) {
            out.phase = "abort";
        } else if (s.queue.size() > 1) {
            s.queue.pop_front();
            fetchFirst();
        } else {
            out.phase = "finalize";
            s.busy = false;
        }
    }
    if (listener) listener(out);
}

// Needs a non-empty queue, as it reads the front item.
void fetchFirst() {
    State& s = state();
    const Item& item = s.queue.front();
    engine::net::RequestParams params;
    params.timeout = 10000;
    params.progress = true;
    uint64_t generation = s.generation;
    s.id = engine::net::download(
        item.url, "GET", [generation](const engine::net::NetworkEvent& e) { onEvent(generation, e); }, params,
        item.filename, item.baseDir);
}

}  // namespace

void download(const std::vector<Item>& items, Listener listener) {
    State& s = state();
    if (s.busy) {
        std::cout << "thread is busy\n";
        return;
    }
    if (items.empty()) return;
    s.busy = true;
    s.queue.assign(items.begin(), items.end());
    s.size = items.size();
    s.listener = std::move(listener);
    fetchFirst();
}

bool canLoad(const std::vector<Item>& items) { return !items.empty(); }

void stop() {
    State& s = state();
    if (!s.id) return;
    engine::net::cancel(s.id);
    // The id goes back to 0, so a second stop() in a row does nothing.
    s = State{0, false, {}, 0, {}, s.generation + 1};
}

std::pair<size_t, size_t> getQueueSize() {
    const State& s = state();
    // With three items given and one dropped after its download: 3 - 2 = 1, so (1, 3).
    return {s.size - s.queue.size(), s.size};
}

std::string status() { return state().busy ? "busy" : "ready"; }

}  // namespace Loader
