#pragma once
// Scenes and overlays: named screens built by factories, shown one at a time in
// the stage's scene layer, with one overlay at a time above them. Changes asked
// for inside a scene handler wait until the handler has returned, so a scene may
// remove itself from its own handler.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"

namespace engine::scene {

class Scene;

struct SceneEvent {
    std::string name;   // "create", "show", "hide", "destroy"
    std::string phase;  // "will" or "did" for show and hide; empty otherwise
    Value params;       // the params of the change (create and show)
    std::string sceneName;
    bool isOverlay = false;
    Scene* parent = nullptr;  // overlays: the scene under them
};

using Handler = std::function<void(Scene&, const SceneEvent&)>;

// A scene. Subclass it and override the handlers, or fill the function members
// (plain function-style screens); a subclass that overrides a handler replaces
// the member's call.
class Scene {
public:
    Scene() = default;
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    // Made by the manager before create and removed with the scene.
    display::GroupPtr view;
    const std::string& name() const { return name_; }
    Value fields;  // per-scene data of function-style scenes

    Handler onCreate, onShow, onHide, onDestroy;

    virtual void create(const SceneEvent& e) { call(onCreate, e); }
    virtual void show(const SceneEvent& e) { call(onShow, e); }
    virtual void hide(const SceneEvent& e) { call(onHide, e); }
    virtual void destroy(const SceneEvent& e) { call(onDestroy, e); }

private:
    friend struct Manager;
    void call(const Handler& h, const SceneEvent& e) {
        if (h) h(*this, e);
    }
    std::string name_;
};

using ScenePtr = std::shared_ptr<Scene>;
using Factory = std::function<ScenePtr()>;

// Function-style scenes: the handlers of every instance.
struct Handlers {
    Handler create, show, hide, destroy;
};

// The registry is process-wide (like module paths); registering a name again
// replaces its factory. Instances and all other state belong to the runtime.
void registerScene(const std::string& name, Factory factory);
void registerScene(const std::string& name, Handlers handlers);
bool isRegistered(const std::string& name);
std::vector<std::string> registeredScenes();

// The registry and the unknown-scene handler as they stand: a test runner
// takes them as a test starts and puts them back as it ends, so the scenes one
// test registers never stand in the next one's way.
struct Registrations {
    std::map<std::string, Factory> factories;
    std::function<bool(const std::string& name, const std::string& kind)> unknownHandler;
};
Registrations saveRegistrations();
void restoreRegistrations(Registrations saved);

// The instance of scene type T made last, for the screen's own accessors; one
// per type, so a type registered under two names shares it.
template <class T>
std::weak_ptr<T>& liveSlot() {
    static std::weak_ptr<T> s;
    return s;
}

// Registers scene type T under name: each instance is make_shared<T>(args...),
// learns its own weak pointer through a public `self` member when T has one,
// and becomes the one liveScene<T>() answers while it lives.
template <class T, class... Args>
void registerScene(const std::string& name, Args... args) {
    registerScene(name, Factory([args...]() -> ScenePtr {
                      auto s = std::make_shared<T>(args...);
                      if constexpr (requires { s->self = s; }) s->self = s;
                      liveSlot<T>() = s;
                      return s;
                  }));
}

// The live instance of T; nullptr when none is built or it is gone.
template <class T>
std::shared_ptr<T> liveScene() {
    return liveSlot<T>().lock();
}

struct Options {
    std::string effect;  // "" (none), "fade", "crossFade", "zoomOutInFade", "zoomInOutFade",
                         // "fromRight", "fromLeft", "slideLeft", "slideRight"
    double time = 500;   // ms of the effect
    Value params;
    bool isModal = false;  // overlays: block touches to what lies under them
};

// Phase order: leaving hide "will", arriving create (when not built), arriving
// show "will", the effect, leaving hide "did", arriving show "did". Going to the
// current scene shows it again (hide and show, no create). The shown overlay is
// hidden by the change unless something hides it itself first (the wait overlay
// fades out over the new scene). An unknown name raises an error.
void gotoScene(const std::string& name, Options options = {});
// Replaces a shown overlay. Overlays lie in the stage's overlay layer.
void showOverlay(const std::string& name, Options options = {});
// Hides the overlay (hide "will", effect, hide "did"), then removes it: only
// its view when recycleOnly, else the whole scene (destroy).
void hideOverlay(const std::string& effect = "", double time = 500);
void hideOverlay(bool recycleOnly, const std::string& effect = "", double time = 500);
// Destroys a scene's view (and forgets the scene unless shouldRecycle). The
// current scene is hidden first; the overlay over a removed scene goes with it.
void removeScene(const std::string& name, bool shouldRecycle = false);
// Removes every built scene but the current one and the overlay.
void removeHidden(bool shouldRecycle = false);

// "current", "previous" or "overlay"; "" when there is none.
std::string getSceneName(const std::string& which);

// Values scenes share by name (a screen tells the next one which puzzle),
// kept for the run. An unset name reads as null.
void setVariable(const std::string& name, const Value& value);
const Value& getVariable(const std::string& name);
// A built (or recycled) scene by name; nullptr when there is none.
ScenePtr getScene(const std::string& name);
// Whether a scene change or overlay effect is under way.
bool isChanging();

// Decides what happens to a change naming a scene nobody registered: when the
// handler answers true the change is dropped quietly (the app journals it);
// without one, or when it answers false, the change raises as before.
void setUnknownSceneHandler(std::function<bool(const std::string& name, const std::string& kind)> fn);

// Called with (name, kind) just before a scene change ("scene") or an overlay
// ("overlay") acts.
int addSceneChangeListener(std::function<void(const std::string& name, const std::string& kind)> fn);
void removeSceneChangeListener(int id);

}  // namespace engine::scene
