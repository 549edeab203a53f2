#pragma once
// Drives the whole app headless for tests: a fresh runtime on the virtual clock,
// a temporary data root, a chosen device, and the finger, key and screen of a
// player.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/system/Device.h"

namespace engine::testing {

struct HarnessOptions {
    std::string platform = "android";     // "android" or "ios"
    std::string environment = "device";   // "device" or "simulator"
    std::string model;                    // "" keeps the platform's default
    std::string osVersion;                // "" keeps the platform's default
    std::optional<int> apiLevel;          // Android API level
    std::optional<system::SafeAreaInsets> safeArea;  // content units; default: the platform's
    int pixelWidth = 720, pixelHeight = 1280;
    std::string resourceDir;              // "" keeps the built resource folder
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    // Resets the runtime (closing what the app opened) and removes the data root.
    ~Harness();
    Harness(const Harness&) = delete;
    Harness& operator=(const Harness&) = delete;

    const HarnessOptions& options() const { return options_; }
    const std::string& dataRoot() const { return dataRoot_; }

    // The virtual clock.
    void advance(double ms);
    bool runUntil(const std::function<bool()>& pred, double limitMs = 10000);
    // For waits on outside work (the loopback server, an unpacking worker): as
    // runUntil, but while such work is pending virtual time runs no faster than
    // real time, so the bound holds in real time too and a transfer's time-out
    // comes no sooner than in the window, however loaded the machine is.
    bool waitFor(const std::function<bool()>& pred, double limitMs = 30000);
    double now() const;

    // Finding objects anywhere on the stage, top-most first. visibleOnly leaves out
    // objects hidden by themselves or an ancestor (invisible or alpha 0).
    std::vector<display::Ptr> findAll(const std::function<bool(const display::DisplayObject&)>& pred,
                                      bool visibleOnly = true) const;
    display::Ptr find(const std::function<bool(const display::DisplayObject&)>& pred, bool visibleOnly = true) const;
    display::Ptr findByText(const std::string& text, bool visibleOnly = true) const;  // exact text
    display::Ptr findTextContaining(const std::string& part, bool visibleOnly = true) const;
    display::Ptr findByName(const std::string& name, bool visibleOnly = true) const;
    display::Ptr findById(const std::string& id, bool visibleOnly = true) const;
    std::vector<std::string> visibleTexts() const;
    static bool isShown(const display::DisplayObject& obj);

    // Fingers. A tap is "began" and "ended" at one point (no time passes between
    // them unless tapHoldMs says so); drags and pinches advance one frame a step.
    // Each answers whether a listener took the touch (or the tap).
    bool touch(const std::string& phase, double x, double y, int fingerId = 1);
    bool tap(double x, double y);
    bool tap(const display::Ptr& obj);  // at the centre of its content bounds
    bool tapText(const std::string& text);  // false when no such text is shown
    void drag(std::pair<double, double> from, std::pair<double, double> to, int steps = 10, int fingerId = 1);
    // Two fingers on a horizontal line through (cx, cy), from startDistance apart to endDistance.
    void pinch(double cx, double cy, double startDistance, double endDistance, int steps = 10);
    double tapHoldMs = 0;

    // Keys: down and up; answers whether a listener handled either.
    bool pressKey(const std::string& keyName, const std::string& text = "");
    // Each character as a key named by it.
    void typeText(const std::string& text);

    std::string currentScene() const;
    std::string overlay() const;

    // Writes the stage as a PNG at the device's pixel size.
    bool screenshot(const std::string& path) const;

private:
    HarnessOptions options_;
    std::string dataRoot_;
};

}  // namespace engine::testing
