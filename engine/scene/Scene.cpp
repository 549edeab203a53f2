/*
 * Keeps the scenes by name, with at most one overlay over the current one, and moves between them
 * with animated effects. The public functions turn calls into requests for a per-runtime Manager,
 * which applies them one after another. Applying one sends the scenes their create, show, hide and
 * destroy events, and startEffect animates the views; the callback given to it finishes the change
 * and sends the "did" events. The factories and the handler for unknown names are shared by the
 * whole process, while instances, queue and effects belong to the runtime.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Transition.h"

namespace engine::scene {

namespace tr = engine::display::transition;
using display::DisplayObject;
using display::GroupPtr;
using display::Ptr;

namespace {

// A static inside a function is built on first use, so scenes can be registered from static
// initialisers in other files whatever order those run in.
std::map<std::string, Factory>& registry() {
    static std::map<std::string, Factory> r;
    return r;
}

// Each layer's effect animations carry their own tag, so ending one layer's
// effect leaves the other's running.
const char* const kEffectTags[] = {"engine.scene.effect.scene", "engine.scene.effect.overlay"};

// A full-screen object that takes every touch and tap and shows nothing.
std::shared_ptr<display::RectObject> newBlocker(const GroupPtr& parent) {
    auto& s = display::screen();
    auto r = display::newRect(parent, s.screenOriginX() + s.actualContentWidth() / 2,
                              s.screenOriginY() + s.actualContentHeight() / 2, s.actualContentWidth(),
                              s.actualContentHeight());
    r->name = "engine.scene.blocker";
    r->isVisible = false;
    r->isHitTestable = true;
    r->addTouchListener([](const display::TouchEvent&) { return true; });
    r->addTapListener([](const display::TapEvent&) { return true; });
    return r;
}

// Effects leave views moved, scaled or faded: one that left by zoomOutInFade ends at scale 0 and
// alpha 0, and would come back that way.
void resetView(DisplayObject& v) {
    v.x = v.y = 0;
    v.xScale = v.yScale = 1;
    v.alpha = 1;
    v.rotation = 0;
}

}  // namespace

// Per-runtime state of scenes and overlays.
struct Manager {
    // Hide and RemoveHidden carry an empty name. recycle destroys the view but keeps the instance
    // in scenes, so the next show builds a new view on the same object.
    struct Request {
        enum Kind { Goto, Show, Hide, Remove, RemoveHidden } kind;
        std::string name;
        Options options;
        bool recycle = false;
    };
    // to holds the values at the end of the step. They are also set outright when the effect
    // finishes, so an effect that is cut short leaves the same state as one that ran through.
    struct Step {
        Ptr obj;
        std::map<std::string, double> to;
        double delay = 0, time = 0;
    };
    struct Overlay {
        ScenePtr scene;
        Ptr blocker;
        // A plain pointer that keeps nothing alive; applyRemove hides the overlay before it
        // removes this scene.
        Scene* parent = nullptr;
        // True from the start of the hide until its effect ends. The overlay still exists during
        // that time, but a further applyHideOverlay does nothing.
        bool hiding = false;
    };

    std::map<std::string, ScenePtr> scenes;
    std::string current, previous;
    std::optional<Overlay> overlay;
    std::deque<Request> queue;
    // Above zero while a request is applied or a scene's handler runs; requests made meanwhile
    // wait in queue.
    int depth = 0;
    std::map<int, std::function<void(const std::string&, const std::string&)>> listeners;
    int nextListener = 1;

    // The running effect of each layer: a scene change and an overlay's own
    // show or hide run side by side, and neither cuts the other short.
    enum Layer { SceneLayer = 0, OverlayLayer = 1 };
    struct Effect {
        bool active = false;
        std::vector<Step> steps;
        std::function<void()> done;
        int pending = 0;
        Ptr blocker;
        // Raised when an effect starts and again when it finishes, so late callbacks of an older
        // effect see another number and do nothing.
        uint64_t serial = 0;
    };
    Effect effects[2];

    // Runs fn and, in the outermost call only, everything queued meanwhile. depth stays raised
    // during the draining, so requests made by queued requests join the end of the same queue
    // instead of nesting. The counter is lowered by plain code, which relies on guard() to let no
    // exception out.
    void run(const std::function<void()>& fn) {
        bool outer = depth == 0;
        depth++;
        Runtime::get().guard(fn);
        if (outer) {
            while (!queue.empty()) {
                Request r = std::move(queue.front());
                queue.pop_front();
                Runtime::get().guard([&] { apply(r); });
            }
        }
        depth--;
    }

    // When nothing is running the request is applied before this returns, with its first events
    // sent and its effect begun. A gotoScene called inside a scene's create is queued instead and
    // runs once the change in progress has been set up.
    void submit(Request r) {
        if (depth > 0) {
            queue.push_back(std::move(r));
            return;
        }
        run([&] { apply(r); });
    }

    void notify(const std::string& name, const std::string& kind) {
        // A copy, because a listener may add or remove listeners while it is being called.
        auto copy = listeners;
        for (auto& [id, fn] : copy) Runtime::get().guard([&] { fn(name, kind); });
    }

    void dispatch(Scene& s, const std::string& name, const std::string& phase, const Value& params, bool isOverlay,
                  Scene* parent) {
        SceneEvent e{name, phase, params, s.name(), isOverlay, parent};
        // Holds on to the instance, so a handler that gets its own scene dropped from scenes does
        // not run on a dead object.
        auto keep = scenes.count(s.name()) ? scenes[s.name()] : nullptr;
        depth++;
        Runtime::get().guard([&] {
            if (name == "create") s.create(e);
            else if (name == "show") s.show(e);
            else if (name == "hide") s.hide(e);
            else s.destroy(e);
        });
        depth--;
    }

    // Answers the kept instance or makes one. Both errors are thrown before anything is stored, so
    // a failed call leaves scenes as it was.
    ScenePtr instance(const std::string& name) {
        if (auto it = scenes.find(name); it != scenes.end()) return it->second;
        auto reg = registry().find(name);
        if (reg == registry().end() || !reg->second) throw Error("scene \"" + name + "\" is not registered");
        ScenePtr s = reg->second();
        if (!s) throw Error("the factory of scene \"" + name + "\" made no scene");
        s->name_ = name;
        scenes[name] = s;
        return s;
    }

    // Builds the view (create) when the scene has none.
    void build(const ScenePtr& s, const GroupPtr& layer, const Value& params, bool isOverlay, Scene* parent) {
        // A view that still exists is only moved to the layer, so create runs once for each view
        // and not at each show.
        if (s->view && !s->view->isRemoved()) {
            layer->insert(s->view);
            return;
        }
        // The group is made before create is sent, because the handler needs a view to put its
        // objects in.
        s->view = display::newGroup(layer);
        s->view->name = s->name();
        dispatch(*s, "create", "", params, isOverlay, parent);
    }

    // --- effects ---

    void startEffect(Layer layer, std::vector<Step> st, std::function<void()> done) {
        // A layer runs one effect at a time: the old one gets its end values and its done call
        // before the new one begins.
        finishEffect(layer);
        // With no time and no delay in any step, the values are set and done() runs before
        // startEffect returns. Callers must therefore have their own state in order before the
        // call.
        bool instant = true;
        for (auto& s : st)
            if (s.time + s.delay > 0) instant = false;
        if (instant) {
            for (auto& s : st)
                for (auto& [p, v] : s.to) s.obj->setProperty(p, v);
            done();
            return;
        }
        Effect& ef = effects[layer];
        ef.active = true;
        ef.steps = std::move(st);
        ef.done = std::move(done);
        ef.pending = static_cast<int>(ef.steps.size());
        // Input is blocked for as long as the effect runs. The blocker hangs on the stage root
        // rather than in a layer, and finishEffect removes it.
        ef.blocker = newBlocker(display::stage().root);
        uint64_t serial = ++ef.serial;
        double end = 0;
        auto live = [this, layer, serial] { return serial == effects[layer].serial && effects[layer].active; };
        for (auto& s : ef.steps) {
            auto p = tr::params(s.to, s.time, "linear");
            p.delay = s.delay;
            p.tag = kEffectTags[layer];
            p.onComplete = [this, layer, live](const Ptr&) {
                if (!live()) return;
                // The last step to complete ends the effect. It goes through run() so that
                // requests made by the "did" handlers are queued and then drained.
                if (--effects[layer].pending == 0) run([this, layer] { finishEffect(layer); });
            };
            // Someone cancelled the effect's animations: end the change now.
            p.onCancel = [this, layer, live](const Ptr&) {
                if (live()) run([this, layer] { finishEffect(layer); });
            };
            tr::to(s.obj, p);
            // The latest end of all steps. A fade of 500 has its second step end at 250 + 250, so
            // the timer below is set for 600 and finds nothing to do after a normal end.
            end = std::max(end, s.delay + s.time);
        }
        // A view removed during the effect takes its animation with it silently;
        // the change still ends.
        Runtime::get().performWithDelay(end + 100, [this, layer, live](const TimerEvent&) {
            if (live()) run([this, layer] { finishEffect(layer); });
        });
    }

    // Brings a layer's running effect to its end at once (or as its last step ends).
    void finishEffect(Layer layer) {
        Effect& ef = effects[layer];
        if (!ef.active) return;
        // The effect is marked as over before its animations are cancelled: their onCancel would
        // otherwise find it live and come back in here.
        ef.active = false;
        ef.serial++;
        tr::cancel(std::string(kEffectTags[layer]));
        // Cancelled animations stop midway, so each view is put at its target here.
        for (auto& s : ef.steps)
            for (auto& [p, v] : s.to) s.obj->setProperty(p, v);
        ef.steps.clear();
        if (ef.blocker) ef.blocker->removeSelf();
        ef.blocker.reset();
        // Taken out of the effect before the call, so the slot is already idle and empty when done
        // runs.
        auto done = std::move(ef.done);
        ef.done = nullptr;
        if (done) done();
    }

    void finishEffects() {
        finishEffect(SceneLayer);
        finishEffect(OverlayLayer);
    }

    static std::map<std::string, double> zoom(double s, double alpha) {
        // With the centre at x = 160 and a scale of 2, x becomes 160 * (1 - 2) = -160. The content
        // point 160 then lands at 2 * 160 - 160 = 160 and stays in place.
        auto& m = display::screen();
        // Scaling about the centre of the content area.
        return {{"xScale", s}, {"yScale", s}, {"x", m.contentCenterX() * (1 - s)},
                {"y", m.contentCenterY() * (1 - s)}, {"alpha", alpha}};
    }

    static void set(const Ptr& o, const std::map<std::string, double>& props) {
        for (auto& [p, v] : props) o->setProperty(p, v);
    }

    static bool knownEffect(const std::string& e) {
        static const char* names[] = {"fade",     "crossFade", "zoomOutInFade", "zoomInOutFade",
                                      "fromRight", "fromLeft", "slideLeft",     "slideRight"};
        for (auto* n : names)
            if (e == n) return true;
        return false;
    }

    static std::string checkedEffect(const std::string& e) {
        // An empty name is a plain request for no effect and passes without a message.
        if (e.empty() || knownEffect(e)) return e;
        std::fprintf(stderr, "scene: unknown effect \"%s\", changing without one\n", e.c_str());
        return "";
    }

    // Steps of a scene change: the leaving view (may be null) and the arriving one.
    static std::vector<Step> changeSteps(const std::string& effect, double t, const Ptr& out, const Ptr& in) {
        // Puts the arriving view into its starting state at once and answers the moves still to be
        // made, so the result has to be given to startEffect or the view stays hidden or
        // displaced.
        std::vector<Step> st;
        const double w = display::screen().actualContentWidth();
        // Null views are skipped, so the same branches serve a first scene or an overlay, where
        // nothing leaves.
        auto add = [&](const Ptr& o, std::map<std::string, double> to, double delay, double time) {
            if (o) st.push_back({o, std::move(to), delay, time});
        };
        if (effect == "fade" || effect == "zoomOutInFade" || effect == "zoomInOutFade") {
            double outScale = effect == "fade" ? 1 : effect == "zoomOutInFade" ? 0 : 2;
            double inScale = effect == "fade" ? 1 : effect == "zoomOutInFade" ? 0 : 2;
            if (in) set(in, zoom(inScale, 0));
            add(out, zoom(outScale, 0), 0, t / 2);
            // The two views take turns: in a fade of 500 the old one goes from 0 to 250 and the
            // new one comes from 250 to 500. With nothing leaving, the new one takes the whole
            // 500.
            add(in, zoom(1, 1), out ? t / 2 : 0, out ? t / 2 : t);
        } else if (effect == "crossFade") {
            if (in) in->alpha = 0;
            add(out, {{"alpha", 0}}, 0, t);
            add(in, {{"alpha", 1}}, 0, t);
        } else if (effect == "fromRight" || effect == "fromLeft") {
            // The leaving view gets no step: it stays where it is while the new one, already
            // brought to the front, slides over it.
            if (in) in->x = effect == "fromRight" ? w : -w;
            add(in, {{"x", 0}}, 0, t);
        } else if (effect == "slideLeft" || effect == "slideRight") {
            // For slideLeft with a width of 320, dir is -1: the new view starts at 320 and moves
            // to 0 while the old one moves to -320.
            double dir = effect == "slideLeft" ? -1 : 1;
            if (in) in->x = -dir * w;
            add(out, {{"x", dir * w}}, 0, t);
            add(in, {{"x", 0}}, 0, t);
        } else if (in) {
            // Without an effect there is still one step, of zero length and to the alpha the view
            // already has, which makes startEffect finish at once.
            add(in, {{"alpha", in->alpha}}, 0, 0);
        }
        if (st.empty() && in) st.push_back({in, {{"alpha", in->alpha}}, 0, 0});
        return st;
    }

    // Steps of an overlay leaving.
    static std::vector<Step> hideSteps(const std::string& effect, double t, const Ptr& v) {
        const double w = display::screen().actualContentWidth();
        if (effect == "fade" || effect == "crossFade") return {{v, {{"alpha", 0}}, 0, t}};
        if (effect == "zoomOutInFade") return {{v, zoom(0, 0), 0, t}};
        if (effect == "zoomInOutFade") return {{v, zoom(2, 0), 0, t}};
        // fromRight goes back to the side it came from, while slideRight carries on in its
        // direction of travel; both end at the right.
        if (effect == "fromRight" || effect == "slideRight") return {{v, {{"x", w}}, 0, t}};
        if (effect == "fromLeft" || effect == "slideLeft") return {{v, {{"x", -w}}, 0, t}};
        // Any other name gives a step of zero length, so the overlay goes at once.
        return {{v, {{"alpha", v->alpha}}, 0, 0}};
    }

    // --- requests ---

    void apply(const Request& r) {
        // A request cuts short only the effect of the layer it changes; removing
        // scenes may take a view of either, so it ends both first.
        if (r.kind == Request::Goto) finishEffect(SceneLayer);
        else if (r.kind == Request::Show || r.kind == Request::Hide) finishEffect(OverlayLayer);
        else finishEffects();
        switch (r.kind) {
            case Request::Goto: applyGoto(r.name, r.options); break;
            case Request::Show: applyShowOverlay(r.name, r.options); break;
            case Request::Hide: applyHideOverlay(r.recycle, r.options.effect, r.options.time); break;
            case Request::Remove: applyRemove(r.name, r.recycle); break;
            case Request::RemoveHidden: {
                // The names are collected first because applyRemove may erase from scenes, which
                // must not happen while looping over it.
                std::vector<std::string> names;
                for (auto& [n, s] : scenes)
                    if (n != current && !(overlay && overlay->scene == s)) names.push_back(n);
                for (auto& n : names) applyRemove(n, r.recycle);
                break;
            }
        }
    }

    void applyGoto(const std::string& name, const Options& o) {
        if (name != current) instance(name);  // an unknown name raises before anything changes
        notify(name, "scene");
        if (overlay && !overlay->hiding) {
            // The change takes the overlay away, unless whoever asked for it
            // hides the overlay in its own way right after (a fade over the new scene).
            ScenePtr shown = overlay->scene;
            // shown is compared again when the posted call runs, so an overlay of another scene
            // opened in the meantime is left alone.
            Runtime::get().post([this, shown] {
                if (overlay && overlay->scene == shown && !overlay->hiding)
                    submit({Request::Hide, "", Options{}, false});
            });
        }
        // The overlay itself is the destination. One instance has one view, so the overlay has to
        // be gone before the view is built as a scene. finishEffect completes a hide already under
        // way; otherwise applyHideOverlay does the work and drops the instance, and instance()
        // below makes a new one.
        if (overlay && overlay->scene->name() == name) {
            finishEffect(OverlayLayer);
            applyHideOverlay(false, "", 0);
        }

        ScenePtr leaving = current.empty() ? nullptr : getScene(current);
        // Going to the current scene restarts it: it hears all four hide and show phases with the
        // new parameters, but its view stays, create is not sent and no effect runs.
        if (leaving && name == current) {
            dispatch(*leaving, "hide", "will", nullValue(), false, nullptr);
            dispatch(*leaving, "hide", "did", nullValue(), false, nullptr);
            dispatch(*leaving, "show", "will", o.params, false, nullptr);
            dispatch(*leaving, "show", "did", o.params, false, nullptr);
            return;
        }
        ScenePtr arriving = instance(name);
        if (leaving) dispatch(*leaving, "hide", "will", nullValue(), false, nullptr);
        // Switched between the two events: the leaving scene's "will" handler still sees the old
        // names, while create and show of the arriving one see the new ones.
        previous = current;
        current = name;
        build(arriving, display::stage().sceneLayer, o.params, false, nullptr);
        if (!arriving->view) return;  // removed from its own create
        arriving->view->toFront();
        resetView(*arriving->view);
        arriving->view->isVisible = true;
        dispatch(*arriving, "show", "will", o.params, false, nullptr);

        Ptr outView = leaving && leaving->view && !leaving->view->isRemoved() ? leaving->view : nullptr;
        Ptr inView = arriving->view;
        std::string effect = checkedEffect(o.effect);
        // Weak, so a pending effect does not keep a dropped scene alive; such a scene just misses
        // its "did".
        std::weak_ptr<Scene> wl = leaving, wa = arriving;
        Value params = o.params;
        startEffect(SceneLayer, changeSteps(effect, o.time, outView, inView), [this, wl, wa, outView, params] {
            if (outView) {
                // The old view is hidden and not destroyed, so coming back to the scene needs no
                // create.
                outView->isVisible = false;
                resetView(*outView);
            }
            if (auto l = wl.lock()) dispatch(*l, "hide", "did", nullValue(), false, nullptr);
            if (auto a = wa.lock()) dispatch(*a, "show", "did", params, false, nullptr);
        });
    }

    void applyShowOverlay(const std::string& name, const Options& o) {
        if (name == current) throw Error("scene \"" + name + "\" is the current scene and cannot be an overlay");
        ScenePtr s = instance(name);
        notify(name, "overlay");
        // There is one overlay at a time; the old one leaves without an effect before the new one
        // is set up.
        if (overlay) applyHideOverlay(false, "", 0);
        s = instance(name);  // hiding the old overlay may have dropped a same-named one
        Scene* parent = current.empty() ? nullptr : getScene(current).get();
        auto layer = display::stage().overlayLayer;
        Overlay ov;
        ov.scene = s;
        ov.parent = parent;
        // Made before the view is added, and the view is brought to the front afterwards, so the
        // blocker lies between the overlay and the scene below.
        if (o.isModal) ov.blocker = newBlocker(layer);
        // Stored before build, so getSceneName("overlay") already answers the new name inside
        // create.
        overlay = ov;
        build(s, layer, o.params, true, parent);
        if (!overlay || overlay->scene != s || !s->view) return;  // hidden from its own create
        s->view->toFront();
        resetView(*s->view);
        s->view->isVisible = true;
        dispatch(*s, "show", "will", o.params, true, parent);
        std::string effect = checkedEffect(o.effect);
        std::weak_ptr<Scene> ws = s;
        Value params = o.params;
        startEffect(OverlayLayer, changeSteps(effect, o.time, nullptr, s->view), [this, ws, params] {
            auto sc = ws.lock();
            if (sc && overlay && overlay->scene == sc)
                dispatch(*sc, "show", "did", params, true, overlay->parent);
        });
    }

    void applyHideOverlay(bool recycle, const std::string& effect, double time) {
        if (!overlay || overlay->hiding) return;
        overlay->hiding = true;
        ScenePtr s = overlay->scene;
        Scene* parent = overlay->parent;
        dispatch(*s, "hide", "will", nullValue(), true, parent);
        // The overlay is cleared before "did" is sent, so that handler finds none. The captured
        // pointer keeps the scene alive until destroyView has finished with it.
        auto finish = [this, s, parent, recycle] {
            Ptr blocker = overlay && overlay->scene == s ? overlay->blocker : nullptr;
            if (overlay && overlay->scene == s) overlay.reset();
            if (blocker) blocker->removeSelf();
            dispatch(*s, "hide", "did", nullValue(), true, parent);
            destroyView(s, recycle);
        };
        // Without a view there is nothing to animate, but the events and the clearing still have
        // to happen.
        if (!s->view || s->view->isRemoved()) {
            finish();
            return;
        }
        startEffect(OverlayLayer, hideSteps(checkedEffect(effect), time, s->view), finish);
    }

    void destroyView(const ScenePtr& s, bool recycle) {
        if (s->view) {
            dispatch(*s, "destroy", "", nullValue(), false, nullptr);
            // Tested again because the destroy handler may have removed the scene's view itself.
            if (s->view) s->view->removeSelf();
            s->view.reset();
        }
        if (!recycle) {
            auto it = scenes.find(s->name());
            // The pointers are compared so that a newer instance stored under the same name is not
            // erased in place of this one.
            if (it != scenes.end() && it->second == s) scenes.erase(it);
        }
    }

    void applyRemove(const std::string& name, bool recycle) {
        auto it = scenes.find(name);
        if (it == scenes.end()) return;
        ScenePtr s = it->second;
        // A shown overlay is removed by hiding it at once; destroyView then runs at the end of the
        // hide, with the same recycle choice.
        if (overlay && overlay->scene == s) {
            applyHideOverlay(recycle, "", 0);
            return;
        }
        // The overlay holds a plain pointer to this scene and passes it to its handlers, so it
        // goes first.
        if (overlay && overlay->parent == s.get()) applyHideOverlay(false, "", 0);
        if (name == current) {
            dispatch(*s, "hide", "will", nullValue(), false, nullptr);
            dispatch(*s, "hide", "did", nullValue(), false, nullptr);
            // No current scene remains, so the next gotoScene has nothing leaving.
            previous = current;
            current.clear();
        }
        destroyView(s, recycle);
    }

    ScenePtr getScene(const std::string& name) const {
        auto it = scenes.find(name);
        return it == scenes.end() ? nullptr : it->second;
    }
};

namespace {
Manager& manager() { return Runtime::get().service<Manager>(); }
}  // namespace

// Registering a name again replaces its factory, but an instance already made from the old one
// stays in use until it is dropped.
void registerScene(const std::string& name, Factory factory) { registry()[name] = std::move(factory); }

void registerScene(const std::string& name, Handlers h) {
    // The handlers are captured by value, so each call of the factory makes a separate scene with
    // the same set.
    registerScene(name, [h] {
        auto s = std::make_shared<Scene>();
        s->onCreate = h.create;
        s->onShow = h.show;
        s->onHide = h.hide;
        s->onDestroy = h.destroy;
        return s;
    });
}

bool isRegistered(const std::string& name) { return registry().count(name) > 0; }

std::vector<std::string> registeredScenes() {
    std::vector<std::string> out;
    for (auto& [n, f] : registry()) out.push_back(n);
    return out;
}

namespace {
std::function<bool(const std::string&, const std::string&)>& unknownSceneHandler() {
    static std::function<bool(const std::string&, const std::string&)> fn;
    return fn;
}
// True means the handler has dealt with the name and no request is made. With no handler, or one
// that answers false, the request goes on and instance() raises the error.
bool skipUnknown(const std::string& name, const std::string& kind) {
    if (isRegistered(name)) return false;
    auto& fn = unknownSceneHandler();
    return fn && fn(name, kind);
}
}  // namespace

void setUnknownSceneHandler(std::function<bool(const std::string& name, const std::string& kind)> fn) {
    unknownSceneHandler() = std::move(fn);
}

Registrations saveRegistrations() { return {registry(), unknownSceneHandler()}; }

void restoreRegistrations(Registrations saved) {
    registry() = std::move(saved.factories);
    unknownSceneHandler() = std::move(saved.unknownHandler);
}

void gotoScene(const std::string& name, Options options) {
    if (skipUnknown(name, "scene")) return;
    manager().submit({Manager::Request::Goto, name, std::move(options), false});
}

void showOverlay(const std::string& name, Options options) {
    if (skipUnknown(name, "overlay")) return;
    manager().submit({Manager::Request::Show, name, std::move(options), false});
}

void hideOverlay(const std::string& effect, double time) { hideOverlay(false, effect, time); }

void hideOverlay(bool recycleOnly, const std::string& effect, double time) {
    Options o;
    o.effect = effect;
    o.time = time;
    manager().submit({Manager::Request::Hide, "", std::move(o), recycleOnly});
}

void removeScene(const std::string& name, bool shouldRecycle) {
    manager().submit({Manager::Request::Remove, name, Options{}, shouldRecycle});
}

void removeHidden(bool shouldRecycle) {
    manager().submit({Manager::Request::RemoveHidden, "", Options{}, shouldRecycle});
}

namespace {
struct Variables {
    engine::Object values;
};
}  // namespace

void setVariable(const std::string& name, const Value& value) {
    runtime().service<Variables>().values[name] = value;
}

// The reference points into the store, so a later setVariable of the same name changes what it
// shows. An unknown name gives the shared null value.
const Value& getVariable(const std::string& name) {
    const auto& values = runtime().service<Variables>().values;
    auto it = values.find(name);
    return it == values.end() ? engine::nullValue() : it->second;
}

std::string getSceneName(const std::string& which) {
    auto& m = manager();
    if (which == "current") return m.current;
    if (which == "previous") return m.previous;
    // An overlay keeps its name here while its hide effect is still running.
    if (which == "overlay") return m.overlay ? m.overlay->scene->name() : "";
    return "";
}

ScenePtr getScene(const std::string& name) { return manager().getScene(name); }

bool isChanging() {
    auto& m = manager();
    return m.effects[Manager::SceneLayer].active || m.effects[Manager::OverlayLayer].active;
}

int addSceneChangeListener(std::function<void(const std::string&, const std::string&)> fn) {
    auto& m = manager();
    // Ids count up from 1 and are not used again, so removing an old id cannot hit a newer
    // listener.
    int id = m.nextListener++;
    m.listeners[id] = std::move(fn);
    return id;
}

void removeSceneChangeListener(int id) { manager().listeners.erase(id); }

}  // namespace engine::scene
