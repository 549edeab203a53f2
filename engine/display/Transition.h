#pragma once
// Property animations of display objects on the runtime clock. They run in the
// transitions phase of every frame, hold their objects weakly, and stop when
// their object is removed.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/display/DisplayObject.h"

namespace engine::display::transition {

// One transition; the empty handle (id 0) names none.
struct Handle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const Handle&) const = default;
};

using Callback = std::function<void(const Ptr& obj)>;

struct Params {
    // Property name -> target value ("x", "y", "alpha", "xScale", "yScale",
    // "rotation", "anchorX", "anchorY", "width", "height", or any other numeric
    // property the object takes through setProperty).
    std::map<std::string, double> props;
    double time = 500;    // ms for one iteration
    double delay = 0;     // ms before the start
    int iterations = 1;   // 0 or -1: endless
    bool delta = false;   // targets are offsets from the start values
    std::string transition = "linear";  // easing name, see ease()
    std::function<double(double)> easing;  // overrides `transition` when set: progress 0..1 -> 0..1
    std::string tag;
    Callback onStart, onComplete, onCancel, onPause, onResume, onRepeat;
};

// A Params of targets, time and easing, for the common short call.
Params params(std::map<std::string, double> props, double timeMs = 500, std::string easing = "linear");

// Animates obj from its current values to props.
Handle to(const Ptr& obj, Params params);
// Sets obj to props at once and animates it back to the values it had.
Handle from(const Ptr& obj, Params params);

// Cancelling calls onCancel of each transition it stops; all are safe on
// finished or unknown transitions and answer how many they stopped.
int cancel(Handle h);
int cancel(const DisplayObject* obj);
int cancel(const Ptr& obj);
int cancel(const std::string& tag);
int cancelAll();

int pause(Handle h);
int pause(const DisplayObject* obj);
int pause(const Ptr& obj);
int pause(const std::string& tag);
int pauseAll();
int resume(Handle h);
int resume(const DisplayObject* obj);
int resume(const Ptr& obj);
int resume(const std::string& tag);
int resumeAll();

bool isActive(Handle h);  // running, waiting for its delay, or paused
size_t activeCount();

// Easing curves by name, progress 0..1 -> 0..1: "linear"; "inQuad", "outQuad",
// "inOutQuad" and the same for Cubic, Quart, Quint, Sine, Expo, Circ, Back;
// "continuousLoop" goes out to the target and back within one iteration.
// An unknown name answers nullopt.
std::optional<double> ease(const std::string& name, double t);
bool isEasing(const std::string& name);

}  // namespace engine::display::transition
