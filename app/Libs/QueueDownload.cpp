/*
 * Keeps a waiting and a running list per run and moves a request from one to the other when its
 * transfer starts. The end event finds the request again by url, answers it, then calls
 * download(), so one call drains the waiting list. Calling download() during a transfer starts
 * another beside it.
 */
#include "Libs/QueueDownload.h"

#include <algorithm>
#include <deque>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/net/Network.h"

namespace QueueDownload {

namespace {

struct State {
    std::deque<RequestPtr> waiting;
    std::vector<RequestPtr> running;
};

State& state() { return engine::runtime().service<State>(); }

void onEnded(const engine::net::NetworkEvent& e) {
    if (e.phase != "ended") return;
    State& s = state();
    // After clear() a finished transfer finds no entry here and answers no listener, but
    // download() below still runs.
    auto it = std::find_if(s.running.begin(), s.running.end(), [&](const RequestPtr& r) { return r->url == e.url; });
    if (it != s.running.end()) {
        // Keeps the request alive through its listener once the list has let it go.
        RequestPtr r = *it;
        s.running.erase(it);
        // Only a 2xx reply is a cover; the transfer writes no file otherwise.
        r->status = e.status;
        r->isError = e.isError || e.status < 200 || e.status > 299;
        auto listener = std::move(r->listener);
        r->listener = nullptr;
        if (listener) listener(*r);
    }
    download();
}

}  // namespace

void add(RequestPtr request) {
    if (!request) return;
    State& s = state();
    for (const auto& w : s.waiting)
        if (w->url == request->url) return;
    s.waiting.push_back(std::move(request));
}

void download() {
    State& s = state();
    if (s.waiting.empty()) return;
    RequestPtr r = s.waiting.front();
    s.waiting.pop_front();
    s.running.push_back(r);
    engine::net::download(r->url, "GET", onEnded, {}, r->saveName, r->saveDir);
}

void clear() {
    State& s = state();
    s.waiting.clear();
    s.running.clear();
}

size_t waitingCount() { return state().waiting.size(); }
size_t runningCount() { return state().running.size(); }

}  // namespace QueueDownload
