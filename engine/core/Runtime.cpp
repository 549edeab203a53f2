/*
 * Keeps a millisecond clock, now_, and runs timers, frame phases, enter-frame listeners and posted
 * functions against it. advance() moves the clock from one due timer or frame to the next, and
 * runFor() and runUntil() repeat it in steps of at most one frame. tickRealtime() instead catches
 * the clock up with the steady clock and runs a single frame. Timer, frame, posted, key and system
 * callbacks go through guard(), which turns an exception into a report to the error listeners.
 * Functions given to post() wait in a queue that is drained between those callbacks.
 */
#include "engine/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/core/Error.h"

namespace engine {
namespace {

std::unique_ptr<Runtime>& current() {
    static std::unique_ptr<Runtime> rt;
    return rt;
}

int64_t wallEpochMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

Runtime::Runtime(bool virtualClock) : virtual_(virtualClock) {
    epochBase_ = wallEpochMs();
    // realNowMs() subtracts realStart_, so it must be zero for this first reading; later readings
    // then count from construction.
    realStart_ = 0;
    realStart_ = realNowMs();
}

Runtime::~Runtime() {
    while (!serviceOrder_.empty()) serviceOrder_.pop_back();
    services_.clear();
}

Runtime& Runtime::get() {
    auto& rt = current();
    if (!rt) rt = std::make_unique<Runtime>(false);
    return *rt;
}

// The old runtime is destroyed before the new one is built, so references from an earlier get()
// dangle after this call.
void Runtime::reset(bool virtualClock) {
    auto& rt = current();
    rt.reset();
    rt = std::make_unique<Runtime>(virtualClock);
}

double Runtime::realNowMs() const {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count() - realStart_;
}

int64_t Runtime::epochSeconds() const { return static_cast<int64_t>(epochSecondsPrecise()); }

double Runtime::epochSecondsPrecise() const {
    if (!virtual_) return wallEpochMs() / 1000.0;
    return (static_cast<double>(epochBase_) + now_) / 1000.0;
}

// Subtracting now_ makes the virtual clock read the given seconds at this moment: with now_ at
// 2500 and seconds 1000 the base is 997500, and adding now_ back gives 1000.
void Runtime::setEpochBase(int64_t seconds) { epochBase_ = seconds * 1000 - static_cast<int64_t>(now_); }

std::tm Runtime::localTime() const {
    std::time_t t = static_cast<std::time_t>(epochSeconds());
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// The delay counts from now_, not from the real clock. Zero or negative iterations are stored as
// -1, which repeats until cancelled, and seq lets timers due at the same moment fire in the order
// they were scheduled.
TimerId Runtime::performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations,
                                  const void* owner) {
    Timer t;
    t.id = nextTimerId_++;
    t.delay = std::max(0.0, delayMs);
    t.due = now_ + t.delay;
    t.iterations = iterations <= 0 ? -1 : iterations;
    t.owner = owner;
    t.seq = seq_++;
    t.fn = std::move(fn);
    TimerId id = t.id;
    timers_.emplace(id, std::move(t));
    return id;
}

bool Runtime::cancelTimer(TimerId id) {
    if (id == 0) return false;
    return timers_.erase(id) > 0;
}

bool Runtime::pauseTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || it->second.paused) return false;
    it->second.paused = true;
    // A timer due at 500 and paused at 300 keeps 200; resumed at 1000 it is due at 1200, behind
    // timers already scheduled for that moment because it takes a new seq.
    it->second.remaining = std::max(0.0, it->second.due - now_);
    return true;
}

bool Runtime::resumeTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || !it->second.paused) return false;
    it->second.paused = false;
    it->second.due = now_ + it->second.remaining;
    it->second.seq = seq_++;
    return true;
}

bool Runtime::isTimerActive(TimerId id) const { return id != 0 && timers_.count(id) > 0; }

void Runtime::cancelTimersOf(const void* owner) {
    // A null owner would otherwise match every timer that was created with a null owner.
    if (!owner) return;
    for (auto it = timers_.begin(); it != timers_.end();) {
        if (it->second.owner == owner)
            it = timers_.erase(it);
        else
            ++it;
    }
}

size_t Runtime::activeTimerCount() const { return timers_.size(); }

void Runtime::addEnterFrame(const void* key, std::function<void(double)> fn) {
    // A known key has its function replaced in place, so it keeps its position in the calling
    // order.
    for (auto& [k, f] : enterFrame_) {
        if (k == key) {
            f = std::move(fn);
            return;
        }
    }
    enterFrame_.emplace_back(key, std::move(fn));
}

void Runtime::removeEnterFrame(const void* key) {
    for (auto& entry : enterFrame_)
        if (entry.first == key) entry.second = nullptr;  // swept after the frame, safe while iterating
}

int Runtime::addFramePhase(int phase, std::function<void()> fn) {
    // Phases, waiters and listeners draw ids from one counter, so an id given to the wrong remove
    // function matches nothing there.
    int id = nextListenerId_++;
    phases_.emplace(phase, std::make_pair(id, std::move(fn)));
    return id;
}

void Runtime::removeFramePhase(int id) {
    for (auto it = phases_.begin(); it != phases_.end(); ++it) {
        if (it->second.first == id) {
            phases_.erase(it);
            return;
        }
    }
}

int Runtime::addIoWaiter(std::function<bool(int)> fn) {
    int id = nextListenerId_++;
    ioWaiters_[id] = std::move(fn);
    return id;
}

void Runtime::removeIoWaiter(int id) { ioWaiters_.erase(id); }

void Runtime::post(std::function<void()> fn) { posted_.push_back(std::move(fn)); }

int Runtime::addKeyListener(std::function<bool(const KeyEvent&)> fn) {
    int id = nextListenerId_++;
    keyListeners_[id] = std::move(fn);
    return id;
}

void Runtime::removeKeyListener(int id) { keyListeners_.erase(id); }

bool Runtime::dispatchKey(const KeyEvent& e) {
    noteActivity();
    bool handled = false;
    // Newest listener first, as a key goes to the most recent screen's handler.
    // Ids are taken up front and looked up again before each call, so a listener
    // removed by an earlier one in this dispatch is not called.
    std::vector<int> ids;
    for (auto it = keyListeners_.rbegin(); it != keyListeners_.rend(); ++it) ids.push_back(it->first);
    for (int id : ids) {
        auto it = keyListeners_.find(id);
        if (it == keyListeners_.end()) continue;
        auto fn = it->second;  // the listener may remove itself
        // A listener that throws leaves handled as it was, so the key goes on to the next older
        // listener.
        guard([&] { handled = fn(e) || handled; });
        if (handled) break;
    }
    drainPosted();
    return handled;
}

int Runtime::addSystemListener(std::function<void(const SystemEvent&)> fn) {
    int id = nextListenerId_++;
    systemListeners_[id] = std::move(fn);
    return id;
}

void Runtime::removeSystemListener(int id) { systemListeners_.erase(id); }

void Runtime::dispatchSystem(const std::string& type) {
    noteActivity();
    SystemEvent e{type};
    // Every listener registered at this point is called unless removed meanwhile; one added during
    // the dispatch misses this event.
    std::vector<int> ids;
    for (auto& [id, fn] : systemListeners_) ids.push_back(id);
    for (int id : ids) {
        auto it = systemListeners_.find(id);
        if (it == systemListeners_.end()) continue;  // removed earlier in this dispatch
        auto fn = it->second;
        guard([&] { fn(e); });
    }
    drainPosted();
}

int Runtime::addUnhandledErrorListener(std::function<bool(const UnhandledError&)> fn) {
    int id = nextListenerId_++;
    errorListeners_[id] = std::move(fn);
    return id;
}

void Runtime::removeUnhandledErrorListener(int id) { errorListeners_.erase(id); }

void Runtime::guard(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const Error& e) {
        reportUnhandled({e.what(), e.stackTrace()});
    } catch (const std::exception& e) {
        reportUnhandled({e.what(), thrownStackTrace(e)});
    } catch (...) {
        reportUnhandled({"unknown error", captureStackTrace(1)});
    }
}

void Runtime::reportUnhandled(const UnhandledError& e) {
    bool handled = false;
    // An error reported while the listeners are running skips them and is recorded and printed
    // directly, which prevents endless recursion.
    if (!inError_) {
        inError_ = true;
        // Iterating over a copy lets a listener add or remove listeners. All of them are called,
        // even after one has handled the error.
        auto copy = errorListeners_;
        for (auto& [id, fn] : copy) {
            try {
                handled = fn(e) || handled;
            } catch (...) {
                // A failing error listener must not recurse into itself.
            }
        }
        inError_ = false;
    }
    if (handled) return;
    unprocessed_.push_back(e);
    std::fprintf(stderr, "Runtime error: %s\n%s", e.message.c_str(), e.stackTrace.c_str());
    if (exitOnUnhandled_) {
        std::fflush(stderr);
        std::exit(1);
    }
}

void Runtime::requestExit(int code) {
    exitRequested_ = true;
    exitCode_ = code;
}

// Picks the unpaused timer with the earliest due time, then the lowest seq. The pointer refers
// into timers_ and is valid only until that timer is erased.
Runtime::Timer* Runtime::nextDueTimer() {
    Timer* best = nullptr;
    for (auto& [id, t] : timers_) {
        if (t.paused) continue;
        if (!best || t.due < best->due || (t.due == best->due && t.seq < best->seq)) best = &t;
    }
    return best;
}

void Runtime::fireTimer(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return;
    Timer& t = it->second;
    t.count++;
    TimerEvent ev{t.id, t.count, now_};
    noteActivity();
    auto fn = t.fn;  // the callback may cancel its own timer
    // The timer is erased or rescheduled before its callback runs, so the callback sees the final
    // state: in its last call the timer is no longer active, and pausing a repeating one acts on
    // the next due time.
    bool last = t.iterations > 0 && t.count >= t.iterations;
    if (last) {
        timers_.erase(it);
    } else {
        // Counting from the old due time keeps repeats from drifting when a call comes late. The 1
        // ms minimum moves a zero-delay timer from 100 to 101, so it cannot hold advance() at one
        // instant forever.
        t.due = t.due + std::max(t.delay, 1.0);
        t.seq = seq_++;
    }
    if (fn) guard([&] { fn(ev); });
    drainPosted();
}

void Runtime::drainPosted() {
    // Functions posted by a batch run in the next round. The limit lets a function that keeps
    // posting itself give control back after 1000 rounds, with the rest left queued.
    for (int rounds = 0; rounds < 1000 && !posted_.empty(); ++rounds) {
        noteActivity();
        auto batch = std::move(posted_);
        posted_.clear();
        for (auto& fn : batch) guard(fn);
    }
}

void Runtime::runFrame() {
    drainPosted();
    frames_++;
    lastFrame_ = now_;
    // Phases run from a copy, so one added or removed during the frame takes effect from the next
    // frame.
    std::vector<std::pair<int, std::function<void()>>> phases;
    for (auto& [phase, entry] : phases_) phases.emplace_back(phase, entry.second);
    bool enterFrameDone = false;
    auto runEnterFrame = [&] {
        enterFrameDone = true;
        // Removal only empties an entry until the sweep below, so the indices
        // hold; listeners added during the dispatch wait for the next frame.
        const size_t n = enterFrame_.size();
        for (size_t i = 0; i < n && i < enterFrame_.size(); ++i) {
            auto fn = enterFrame_[i].second;  // a listener may replace or remove itself
            // Not activity by itself: what a listener changes in the tree the
            // renderer sees, so a listener that changes nothing draws nothing.
            if (fn) guard([&] { fn(now_); });
        }
        enterFrame_.erase(std::remove_if(enterFrame_.begin(), enterFrame_.end(),
                                         [](const auto& e) { return !e.second; }),
                          enterFrame_.end());
    };
    for (auto& [phase, fn] : phases) {
        // Enter-frame listeners run once, ahead of the first phase numbered PhaseEnterFrame or
        // higher, or after the loop when there is no such phase.
        if (!enterFrameDone && phase >= PhaseEnterFrame) runEnterFrame();
        if (fn) guard(fn);
        drainPosted();
    }
    if (!enterFrameDone) runEnterFrame();
    drainPosted();
}

// With a 20 ms frame interval, the last frame at 0 and a timer due at 20, advance(50) fires the
// timer at 20, runs frames at 20 and 40, and ends at 50. The next frame stays due at 60, so the
// rhythm does not depend on how calls divide the time.
void Runtime::advance(double ms) {
    const double target = now_ + std::max(0.0, ms);
    drainPosted();
    for (;;) {
        double nextFrame = lastFrame_ + frameIntervalMs();
        Timer* t = nextDueTimer();
        // Without a timer the value lies past the target, so it can never be the event that is
        // chosen.
        double nextTimer = t ? t->due : target + 1;
        double next = std::min(nextFrame, nextTimer);
        // The small tolerance keeps an event due exactly at the target from being lost to
        // floating-point rounding.
        if (next > target + 1e-9) break;
        now_ = std::max(now_, next);
        // On a tie the timer goes first, so the frame already sees what its callback changed.
        if (t && nextTimer <= nextFrame)
            fireTimer(t->id);
        else
            runFrame();
        if (exitRequested_) break;
    }
    // After an exit request the clock stays at the event that asked for it.
    if (!exitRequested_) now_ = target;
    drainPosted();
}

// The condition is tested before any time passes and after each step, so the clock can run up to
// one frame beyond the moment it became true.
bool Runtime::runUntil(const std::function<bool()>& pred, double limitMs) {
    const double end = now_ + limitMs;
    if (pred()) return true;
    while (now_ < end && !exitRequested_) {
        // The copy lets a waiter remove itself or others during the pass.
        for (auto& [id, w] : std::map<int, std::function<bool(int)>>(ioWaiters_))
            if (w) w(2);
        double step = std::min(frameIntervalMs(), end - now_);
        advance(step);
        if (pred()) return true;
    }
    return pred();
}

// Answers true only when the whole time has run without a stop or an exit request.
bool Runtime::runFor(double ms, const std::function<bool()>& stop) {
    const double end = now_ + std::max(0.0, ms);
    while (now_ < end && !exitRequested_) {
        if (stop && stop()) return false;
        // A frame's time in all, shared by the waiters in turn.
        const double deadline = realNowMs() + frameIntervalMs();
        for (auto& [id, w] : std::map<int, std::function<bool(int)>>(ioWaiters_)) {
            // The cast drops fractions, so a waiter is skipped once less than 1 ms remains. If the
            // first uses 15 ms of a 20 ms frame, the next gets at most 5.
            int left = static_cast<int>(deadline - realNowMs());
            if (w && left > 0) w(left);
        }
        advance(std::min(frameIntervalMs(), end - now_));
    }
    return !exitRequested_ && !(stop && stop());
}

void Runtime::tickRealtime() {
    // The target is read once, so time spent in callbacks waits for the next tick. After a 100 ms
    // stall a 20 ms repeating timer fires for each missed interval, but only one frame runs.
    const double target = realNowMs();
    drainPosted();
    for (;;) {
        Timer* t = nextDueTimer();
        if (!t || t->due > target) break;
        now_ = std::max(now_, t->due);
        fireTimer(t->id);
        if (exitRequested_) return;
    }
    now_ = std::max(now_, target);
    runFrame();
}

}  // namespace engine
