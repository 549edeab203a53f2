/*
 * Turns finger phases into touch and tap events on display objects. inject() records a finger at
 * "began", offers each phase to the focused object or else down the hit list until a listener
 * takes it, and on "ended" drops the finger and tries a tap. The state belongs to the runtime and
 * refers to objects weakly, because listeners may remove objects or move the focus while they run.
 * A touch must open with "began"; later phases of an unknown finger are refused.
 */
#include "engine/display/Touch.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/core/Runtime.h"

namespace engine::display::touch {
namespace {

struct Finger {
    double xStart = 0, yStart = 0;
    double began = 0;              // runtime ms
    bool joined = false;           // another finger was down during this touch
    // Objects with tap listeners under the finger at "began"; a tap can go only to one of these.
    std::vector<WeakPtr> tapCandidates;
    // A listener that took this touch removed its object while it ran (a close
    // icon and its popup): the rest of the touch was its and goes nowhere.
    bool takerLeft = false;
};

struct LastTap {
    // Compared by address only, to tell whether the next tap hits the same object.
    const DisplayObject* obj = nullptr;
    double time = -1e9;
    double x = 0, y = 0;
    int count = 0;
};

// Per-runtime touch state.
struct State {
    std::map<int, Finger> fingers;
    std::map<int, WeakPtr> fingerFocus;
    WeakPtr stageFocus;
    bool multitouch = false;
    std::optional<int> primary;  // the followed finger while multitouch is off
    LastTap lastTap;
    bool lastTapHandled = false;
};

State& state() { return Runtime::get().service<State>(); }

// isHitTestable lets an object take touches even when it is invisible or has alpha 0.
bool takesTouches(const DisplayObject& o) { return (o.isVisible && o.alpha > 0) || o.isHitTestable; }

// Appends the hit objects below obj, then obj itself. Children are walked from last to first, so a
// root holding A and B, both hit, gives B, A, root. A group has no area of its own and counts as
// hit only when something inside it is.
bool collect(const Ptr& obj, double x, double y, std::vector<Ptr>& out) {
    if (!takesTouches(*obj)) return false;
    if (obj->isGroup()) {
        // A container clips its children to its own box.
        if (obj->kind() == DisplayObject::Kind::Container && !obj->DisplayObject::hitTest(x, y)) return false;
        auto* g = static_cast<Group*>(obj.get());
        auto kids = g->children();
        bool any = false;
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if (collect(*it, x, y, out)) any = true;
        if (any) out.push_back(obj);
        return any;
    }
    if (!obj->hitTest(x, y)) return false;
    out.push_back(obj);
    return true;
}

// Answers null for a focus whose object is gone, removed or off the stage, and clears it in the
// latter two cases so that it cannot come back if the object returns to the stage.
Ptr liveFocus(WeakPtr& w) {
    Ptr p = w.lock();
    if (p && (p->isRemoved() || !p->onStage())) {
        w.reset();
        return nullptr;
    }
    return p;
}

void endFinger(State& s, int fingerId) {
    s.fingers.erase(fingerId);
    s.fingerFocus.erase(fingerId);
    if (s.primary && *s.primary == fingerId) s.primary.reset();
    // The stage focus outlives single fingers and ends when the last one lifts.
    if (s.fingers.empty()) s.stageFocus.reset();
    s.lastTapHandled = false;
}

bool isAncestorOf(const DisplayObject& a, const DisplayObject& b) {
    for (const DisplayObject* p = b.parent(); p; p = p->parent())
        if (p == &a) return true;
    return false;
}

// Only objects that lie over the taker, the taker and the groups holding it may
// still get the tap of a touch the taker took.
void keepTapsAbove(Finger& f, const DisplayObject& taker, double x, double y) {
    std::vector<const DisplayObject*> above;
    // The list runs topmost first, so whatever precedes the taker lies over it. A focused taker
    // may be away from the finger and missing from the list; then all the hit objects count as
    // above.
    for (const Ptr& obj : hitObjects(x, y)) {
        if (obj.get() == &taker) break;
        above.push_back(obj.get());
    }
    std::vector<WeakPtr> kept;
    for (auto& c : f.tapCandidates) {
        Ptr p = c.lock();
        if (!p) continue;
        const bool over = std::find(above.begin(), above.end(), p.get()) != above.end();
        if (over || p.get() == &taker || isAncestorOf(*p, taker)) kept.push_back(c);
    }
    f.tapCandidates = std::move(kept);
}

void deliverTaps(State& st, const Finger& f, double x, double y, double now) {
    st.lastTapHandled = false;
    if (f.joined || f.tapCandidates.empty()) return;
    // Both limits are inclusive: down at (100, 100) and up at (106, 108) is exactly 10 units and
    // still a tap.
    if (std::hypot(x - f.xStart, y - f.yStart) > kTapDistance || now - f.began > kTapMaxMs) return;
    // Hit testing again at the lift point, together with the candidate check below, ensures that
    // the finger went down and up on the same object.
    for (const Ptr& obj : hitObjects(x, y)) {
        if (!obj->hasTapListeners() || obj->isRemoved()) continue;
        bool wasDown = false;
        for (auto& c : f.tapCandidates)
            if (c.lock() == obj) wasDown = true;
        if (!wasDown) continue;
        LastTap& last = st.lastTap;
        // A tap 300 ms after the last one on the same object raises the count, so a third quick
        // tap gives 3; after 400 ms it starts again at 1. The distance allowed between taps is 20
        // units.
        bool again = last.obj == obj.get() && now - last.time <= kDoubleTapMs &&
                     std::hypot(x - last.x, y - last.y) <= 2 * kTapDistance;
        last = {obj.get(), now, x, y, again ? last.count + 1 : 1};
        TapEvent e;
        e.x = x;
        e.y = y;
        e.numTaps = last.count;
        e.target = obj.get();
        if (obj->dispatchTap(e)) {
            state().lastTapHandled = true;
            return;
        }
    }
}

}  // namespace

std::vector<Ptr> hitObjects(double contentX, double contentY) {
    std::vector<Ptr> out;
    collect(stage().root, contentX, contentY, out);
    return out;
}

bool inject(const std::string& phase, double contentX, double contentY, int fingerId) {
    auto& st = state();
    const bool began = phase == "began";
    const bool ending = phase == "ended" || phase == "cancelled";
    if (!began && !ending && phase != "moved") return false;

    // With multitouch off, the first "began" picks the followed finger and other ids are turned
    // away without an entry. A second finger that was already down when the first lifts needs a
    // new "began" to be followed.
    if (!st.multitouch) {
        if (st.primary && *st.primary != fingerId) {
            if (ending) st.fingers.erase(fingerId);  // a finger left from multitouch
            return false;
        }
        if (!st.primary) {
            if (!began) return false;
            st.primary = fingerId;
        }
    }
    double now = Runtime::get().getTimer();
    if (began) {
        // A finger id comes back with each new touch: the old touch is over.
        st.fingerFocus.erase(fingerId);
        Finger f;
        f.xStart = contentX;
        f.yStart = contentY;
        f.began = now;
        for (auto& [id, other] : st.fingers) {
            if (id == fingerId) continue;
            other.joined = true;
            f.joined = true;
        }
        st.fingers[fingerId] = f;
        for (const Ptr& obj : hitObjects(contentX, contentY))
            if (obj->hasTapListeners()) st.fingers[fingerId].tapCandidates.push_back(obj);
    }
    auto fit = st.fingers.find(fingerId);
    if (fit == st.fingers.end()) return false;  // a touch that never began
    // A copy, because listeners may change the map and because the tap check below runs after the
    // entry is erased.
    Finger finger = fit->second;
    // The remaining phases are swallowed but still reported as taken, and no tap follows.
    if (!began && finger.takerLeft) {
        if (ending) endFinger(state(), fingerId);
        return true;
    }

    TouchEvent e;
    e.phase = phase;
    e.x = contentX;
    e.y = contentY;
    e.xStart = finger.xStart;
    e.yStart = finger.yStart;
    e.id = fingerId;
    e.time = now;

    bool handled = false;
    Ptr takenBy;
    Ptr focused;
    // The finger's own focus comes before the stage focus.
    if (auto it = st.fingerFocus.find(fingerId); it != st.fingerFocus.end()) focused = liveFocus(it->second);
    if (!focused) focused = liveFocus(st.stageFocus);
    if (focused) {
        e.target = focused.get();
        // The listener's answer is not used: a focused object takes the touch whatever it returns.
        focused->dispatchTouch(e);
        handled = true;
        takenBy = focused;
    } else {
        for (const Ptr& obj : hitObjects(contentX, contentY)) {
            // A listener called earlier in this loop may have removed the object; the list's
            // pointer still keeps it alive for this check.
            if (!obj->hasTouchListeners() || obj->isRemoved()) continue;
            e.target = obj.get();
            if (obj->dispatchTouch(e)) {
                handled = true;
                takenBy = obj;
                break;
            }
        }
    }
    if (takenBy) {
        if (auto it = state().fingers.find(fingerId); it != state().fingers.end()) {
            if (began) keepTapsAbove(it->second, *takenBy, contentX, contentY);
            if (takenBy->isRemoved() || !takenBy->onStage()) it->second.takerLeft = true;
            // Refreshes the copy so that deliverTaps() sees the narrowed candidates.
            finger = it->second;
        }
    }

    if (ending) {
        auto& s = state();  // listeners may not reset the runtime, but stay on the safe side
        // The finger goes first, so tap listeners no longer find it in activeFingers(). This call
        // also clears lastTapHandled, so it has to precede deliverTaps().
        endFinger(s, fingerId);
        if (phase == "ended") deliverTaps(s, finger, contentX, contentY, now);
    }
    return handled;
}

// The focus is best set from a "began" listener: inject() erases the finger's focus at the start
// of a new touch, before dispatching.
void setFocus(DisplayObject* obj, int fingerId) {
    auto& st = state();
    if (obj)
        st.fingerFocus[fingerId] = obj->weak_from_this();
    else
        st.fingerFocus.erase(fingerId);
}
void setFocus(const Ptr& obj, int fingerId) { setFocus(obj.get(), fingerId); }

// Passing null releases the stage focus and the focus of every finger.
void setFocus(DisplayObject* obj) {
    auto& st = state();
    if (obj) {
        st.stageFocus = obj->weak_from_this();
    } else {
        st.stageFocus.reset();
        st.fingerFocus.clear();
    }
}
void setFocus(const Ptr& obj) { setFocus(obj.get()); }

// The pointer does not keep the object alive, so it should not be stored.
DisplayObject* focus(int fingerId) {
    auto& st = state();
    if (auto it = st.fingerFocus.find(fingerId); it != st.fingerFocus.end())
        if (Ptr p = liveFocus(it->second)) return p.get();
    return liveFocus(st.stageFocus).get();
}

void setMultitouch(bool on) {
    auto& st = state();
    st.multitouch = on;
    st.primary.reset();
    // The map is ordered by id, so with fingers 2 and 5 down, 2 is followed. Finger 5 keeps its
    // entry until its ending phase erases it in inject().
    if (!on && !st.fingers.empty()) st.primary = st.fingers.begin()->first;
}

bool isMultitouch() { return state().multitouch; }

bool lastTapHandled() { return state().lastTapHandled; }

int activeFingers() { return static_cast<int>(state().fingers.size()); }

}  // namespace engine::display::touch
