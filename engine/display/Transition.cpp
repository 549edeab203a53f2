/*
 * Animates numeric properties of display objects against the runtime clock. make() stores a tween
 * under a fresh id, and the frame phase runs step(), which takes each tween through its delay,
 * start, iterations and end, writing values with setProperty(). Cancel, pause and resume pick
 * tweens with a predicate, finish changing the map and only then run callbacks. Callbacks may
 * themselves add or cancel tweens, so a tween is looked up again by id before it is used after
 * onStart. The easing functions at the end need no runtime state.
 */
#include "engine/display/Transition.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine::display::transition {
namespace {

constexpr double kPi = 3.14159265358979323846;

// Dips below zero before rising, so the value first moves away from its target: at t = 0.5 the
// result is about -0.088.
double backIn(double t) {
    const double s = 1.70158;
    return t * t * ((s + 1) * t - s);
}

struct Tween {
    uint64_t id = 0;
    WeakPtr target;
    const DisplayObject* raw = nullptr;  // identity only, never dereferenced
    Params params;
    double created = 0;     // runtime ms when made
    double startTime = 0;   // runtime ms of the current iteration's start
    bool started = false;
    bool paused = false;
    double pausedAt = 0;
    int iteration = 0;      // iterations finished
    // Filled when the tween starts, not when it is made, so a delayed tween begins from the values
    // the object has by then.
    std::map<std::string, double> from, to;
    std::function<double(double)> curve;
};

// Per-runtime state, driven by the transitions frame phase.
struct State {
    State() {
        Runtime::get().addFramePhase(Runtime::PhaseTransitions, [this] { step(); });
    }
    std::map<uint64_t, Tween> tweens;
    uint64_t nextId = 1;

    void step();
    bool advanceOne(uint64_t id, double now);
};

// The flag holds for the whole process while State belongs to a runtime, so the hook asks for the
// current runtime's State on each call. Checking hasService() first avoids creating a State just
// because an object was removed.
void installRemovalHook() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    DisplayObject::addRemovalHook([](DisplayObject* obj) {
        if (!Runtime::get().hasService<State>()) return;
        // The object is going away: its transitions end without callbacks,
        // which would otherwise run on a finalized object.
        auto& tweens = Runtime::get().service<State>().tweens;
        for (auto it = tweens.begin(); it != tweens.end();) {
            if (it->second.raw == obj)
                it = tweens.erase(it);
            else
                ++it;
        }
    });
}

State& state() {
    installRemovalHook();
    return Runtime::get().service<State>();
}

// Does nothing when the callback is unset or the target no longer exists.
void call(const Callback& cb, const Ptr& obj) {
    if (cb && obj) Runtime::get().guard([&] { cb(obj); });
}

void applyAt(Tween& tw, const Ptr& obj, double progress) {
    double k = tw.curve(progress);
    for (auto& [prop, a] : tw.from) {
        double b = tw.to[prop];
        // With a = 10, b = 30 and k = 0.25 this sets 15. At the end b is set directly to avoid
        // rounding, but only if the curve ends on 1; "continuousLoop" ends on 0 and so leaves the
        // object at its start value.
        obj->setProperty(prop, progress >= 1 && k == 1 ? b : a + (b - a) * k);
    }
}

void begin(Tween& tw, const Ptr& obj) {
    tw.from.clear();
    tw.to.clear();
    for (auto& [prop, target] : tw.params.props) {
        auto cur = obj->getProperty(prop);
        if (!cur) continue;  // the object has no such property
        tw.from[prop] = *cur;
        // With x at 40 and a target of 10, delta mode ends at 50 and normal mode at 10.
        tw.to[prop] = tw.params.delta ? *cur + target : target;
    }
}

bool State::advanceOne(uint64_t id, double now) {
    auto it = tweens.find(id);
    if (it == tweens.end()) return false;
    Tween& tw = it->second;
    if (tw.paused) return true;
    Ptr obj = tw.target.lock();
    if (!obj || obj->isRemoved()) {
        tweens.erase(it);
        return false;
    }
    if (!tw.started) {
        if (now < tw.created + tw.params.delay) return true;
        tw.started = true;
        // Counts from the moment the delay ran out, not from this frame. Made at 1000 with a delay
        // of 200 and first stepped at 1210, a 500 ms tween starts at 1200 and already shows
        // progress 0.02.
        tw.startTime = tw.created + tw.params.delay;
        begin(tw, obj);
        call(tw.params.onStart, obj);
        // onStart may have cancelled this tween, which leaves the earlier iterator and reference
        // invalid.
        it = tweens.find(id);
        if (it == tweens.end()) return false;
    }
    Tween& t = it->second;
    double dur = t.params.time;
    // A time of zero or less counts as finished at once and avoids the division.
    double progress = dur <= 0 ? 1.0 : (now - t.startTime) / dur;
    if (progress < 1.0) {
        applyAt(t, obj, std::max(0.0, progress));
        return true;
    }
    applyAt(t, obj, 1.0);
    t.iteration++;
    bool endless = t.params.iterations <= 0;
    if (endless || t.iteration < t.params.iterations) {
        // Iterations restart from the first iteration's start values.
        t.startTime += std::max(dur, 0.0);
        if (dur <= 0) t.startTime = now;
        applyAt(t, obj, 0.0);
        // Copied because the callback may cancel this tween and so destroy the stored function
        // while it runs.
        Callback onRepeat = t.params.onRepeat;
        call(onRepeat, obj);
        return true;
    }
    Callback done = t.params.onComplete;
    // Erased before the callback, so onComplete finds the transition inactive and can start
    // another on the same object.
    tweens.erase(it);
    call(done, obj);
    return false;
}

void State::step() {
    double now = Runtime::get().getTimer();
    // Callbacks can change the map, so the loop walks a copy of the ids. Tweens added meanwhile
    // wait for the next frame, and erased ids are skipped by advanceOne(). Ids rise with age, so
    // where two tweens drive the same property the newer one writes last.
    std::vector<uint64_t> ids;
    ids.reserve(tweens.size());
    for (auto& [id, tw] : tweens) ids.push_back(id);
    for (uint64_t id : ids) advanceOne(id, now);
}

// An unknown name is replaced here, once, which is why the returned function can dereference the
// result of ease() without checking it.
std::function<double(double)> curveFor(const Params& p) {
    if (p.easing) return p.easing;
    std::string name = p.transition.empty() ? "linear" : p.transition;
    if (!isEasing(name)) {
        std::fprintf(stderr, "transition: unknown easing \"%s\", using linear\n", name.c_str());
        name = "linear";
    }
    return [name](double t) { return *ease(name, t); };
}

// A null or removed object gives the empty handle. In from mode, an object at x = 100 given x = 0
// jumps to 0 now, even if a delay is set, and 100 becomes its target.
Handle make(const Ptr& obj, Params params, bool fromMode) {
    if (!obj || obj->isRemoved()) return {};
    auto& st = state();
    Tween tw;
    tw.id = st.nextId++;
    tw.target = obj;
    tw.raw = obj.get();
    tw.curve = curveFor(params);
    tw.created = Runtime::get().getTimer();
    if (fromMode) {
        // The object shows the given values at once and returns to its own.
        std::map<std::string, double> back;
        for (auto& [prop, v] : params.props) {
            auto cur = obj->getProperty(prop);
            if (!cur) continue;
            back[prop] = *cur;
            obj->setProperty(prop, params.delta ? *cur + v : v);
        }
        params.props = std::move(back);
        // The saved values are absolute, so they must not be added to the start values again.
        params.delta = false;
    }
    tw.params = std::move(params);
    Handle h{tw.id};
    st.tweens.emplace(tw.id, std::move(tw));
    return h;
}

template <typename Pred>
int cancelWhere(Pred pred) {
    auto& tweens = state().tweens;
    // Holds strong pointers to the targets, so they stay alive until their callbacks have run.
    // Calling onCancel inside the loop could invalidate the iterator.
    std::vector<std::pair<Callback, Ptr>> calls;
    int n = 0;
    for (auto it = tweens.begin(); it != tweens.end();) {
        if (pred(it->second)) {
            calls.emplace_back(it->second.params.onCancel, it->second.target.lock());
            it = tweens.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    for (auto& [cb, obj] : calls) call(cb, obj);
    return n;
}

template <typename Pred>
int pauseWhere(Pred pred, bool pause) {
    auto& tweens = state().tweens;
    double now = Runtime::get().getTimer();
    std::vector<std::pair<Callback, Ptr>> calls;
    int n = 0;
    for (auto& [id, tw] : tweens) {
        // Tweens already in the wanted state are neither counted nor given a callback.
        if (!pred(tw) || tw.paused == pause) continue;
        if (pause) {
            tw.paused = true;
            tw.pausedAt = now;
        } else {
            // The paused span does not count toward the delay or the progress.
            double span = now - tw.pausedAt;
            tw.paused = false;
            // Paused at 2000 and resumed at 2600, both times move on by 600, so the tween
            // continues where it stopped.
            tw.created += span;
            tw.startTime += span;
        }
        calls.emplace_back(pause ? tw.params.onPause : tw.params.onResume, tw.target.lock());
        ++n;
    }
    for (auto& [cb, obj] : calls) call(cb, obj);
    return n;
}

auto byHandle(Handle h) {
    return [h](const Tween& t) { return t.id == h.id; };
}
// A null object matches nothing.
auto byObject(const DisplayObject* o) {
    return [o](const Tween& t) { return o && t.raw == o; };
}
// An empty tag matches the tweens made without one.
auto byTag(const std::string& tag) {
    return [tag](const Tween& t) { return t.params.tag == tag; };
}
auto any() {
    return [](const Tween&) { return true; };
}

}  // namespace

Params params(std::map<std::string, double> props, double timeMs, std::string easing) {
    Params p;
    p.props = std::move(props);
    p.time = timeMs;
    p.transition = std::move(easing);
    return p;
}

Handle to(const Ptr& obj, Params params) { return make(obj, std::move(params), false); }
Handle from(const Ptr& obj, Params params) { return make(obj, std::move(params), true); }

// The empty handle is answered without touching the runtime state.
int cancel(Handle h) { return h ? cancelWhere(byHandle(h)) : 0; }
int cancel(const DisplayObject* obj) { return cancelWhere(byObject(obj)); }
int cancel(const Ptr& obj) { return cancel(obj.get()); }
int cancel(const std::string& tag) { return cancelWhere(byTag(tag)); }
int cancelAll() { return cancelWhere(any()); }

int pause(Handle h) { return h ? pauseWhere(byHandle(h), true) : 0; }
int pause(const DisplayObject* obj) { return pauseWhere(byObject(obj), true); }
int pause(const Ptr& obj) { return pause(obj.get()); }
int pause(const std::string& tag) { return pauseWhere(byTag(tag), true); }
int pauseAll() { return pauseWhere(any(), true); }
int resume(Handle h) { return h ? pauseWhere(byHandle(h), false) : 0; }
int resume(const DisplayObject* obj) { return pauseWhere(byObject(obj), false); }
int resume(const Ptr& obj) { return resume(obj.get()); }
int resume(const std::string& tag) { return pauseWhere(byTag(tag), false); }
int resumeAll() { return pauseWhere(any(), false); }

bool isActive(Handle h) { return h && state().tweens.count(h.id) > 0; }
size_t activeCount() { return state().tweens.size(); }

// Evaluates the curve at 0 just to learn whether the name is known.
bool isEasing(const std::string& name) { return ease(name, 0).has_value(); }

std::optional<double> ease(const std::string& name, double t) {
    t = std::clamp(t, 0.0, 1.0);
    if (name == "linear") return t;
    // Rises from 0 to 1 at t = 0.5 and falls back to 0 at t = 1.
    if (name == "continuousLoop") return (1 - std::cos(2 * kPi * t)) / 2;

    std::string curve;
    int kind;  // 0 in, 1 out, 2 inOut, 3 outIn
    // The longer prefixes are tested first; otherwise "inOutQuad" would be read as "in" with the
    // curve "OutQuad" and rejected.
    if (name.rfind("inOut", 0) == 0) {
        kind = 2;
        curve = name.substr(5);
    } else if (name.rfind("outIn", 0) == 0) {
        kind = 3;
        curve = name.substr(5);
    } else if (name.rfind("in", 0) == 0) {
        kind = 0;
        curve = name.substr(2);
    } else if (name.rfind("out", 0) == 0) {
        kind = 1;
        curve = name.substr(3);
    } else {
        return std::nullopt;
    }
    std::function<double(double)> in;
    if (curve == "Quad") in = [](double x) { return x * x; };
    else if (curve == "Cubic") in = [](double x) { return x * x * x; };
    else if (curve == "Quart") in = [](double x) { return x * x * x * x; };
    else if (curve == "Quint") in = [](double x) { return x * x * x * x * x; };
    else if (curve == "Sine") in = [](double x) { return 1 - std::cos(x * kPi / 2); };
    else if (curve == "Expo") in = [](double x) { return x <= 0 ? 0.0 : std::pow(2.0, 10 * (x - 1)); };
    else if (curve == "Circ") in = [](double x) { return 1 - std::sqrt(std::max(0.0, 1 - x * x)); };
    else if (curve == "Back") in = backIn;
    else return std::nullopt;

    // The in curve turned around both axes: for Quad at 0.25 it gives 1 - 0.75 * 0.75 = 0.4375.
    auto out = [&](double x) { return 1 - in(1 - x); };
    switch (kind) {
        // Returns exactly 1 at the end, where a computed curve could be off by rounding and miss
        // the k == 1 test in applyAt().
        case 0: return t >= 1 ? 1.0 : in(t);
        case 1: return t <= 0 ? 0.0 : out(t);
        // Each half runs one curve at double speed and half height: "inOutQuad" at 0.25 is in(0.5)
        // / 2 = 0.125.
        case 2: return t < 0.5 ? in(2 * t) / 2 : 0.5 + out(2 * t - 1) / 2;
        default: return t < 0.5 ? out(2 * t) / 2 : 0.5 + in(2 * t - 1) / 2;
    }
}

}  // namespace engine::display::transition
