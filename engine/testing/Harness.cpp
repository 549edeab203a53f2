/*
 * Resets the global runtime, gives it a temporary data folder and a chosen device, then plays the
 * user's part inside the same process. Lookups walk the display tree from the stage root, gestures
 * turn bounds or coordinates into injected touch phases, and keys go through the native key
 * dispatch. Runtime, screen and stage are reached through global accessors rather than held by the
 * object, so building or destroying a harness affects everything else that uses them, and two
 * should not be alive at once.
 */
#include "engine/testing/Harness.h"

#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Utf8.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/display/Touch.h"
#include "engine/native/TextField.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"

namespace engine::testing {

using display::DisplayObject;
using display::Ptr;

namespace {

// Children are visited last to first and a group is tested only after its children, so results
// come out front to back: for a group G holding A and then B on top, the order is B, A, G.
void walk(const Ptr& obj, bool visibleOnly, const std::function<bool(const DisplayObject&)>& pred,
          std::vector<Ptr>& out) {
    // Returning here skips the whole subtree, which is how a hidden ancestor hides its descendants
    // from the search.
    if (visibleOnly && (!obj->isVisible || obj->alpha <= 0)) return;
    if (obj->isGroup()) {
        const auto& kids = static_cast<display::Group*>(obj.get())->children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) walk(*it, visibleOnly, pred, out);
    }
    if (pred(*obj)) out.push_back(obj);
}

const display::TextObject* asText(const DisplayObject& o) {
    return o.kind() == DisplayObject::Kind::Text ? dynamic_cast<const display::TextObject*>(&o) : nullptr;
}

}  // namespace

Harness::Harness(HarnessOptions options) : options_(std::move(options)) {
    Runtime::reset(true);
    runtime().setExitOnUnhandled(false);

    // mkdtemp overwrites the trailing X characters in place, so it needs this writable string,
    // which afterwards holds the real folder name.
    std::string tmpl = (std::filesystem::temp_directory_path() / "tarvel-test-XXXXXX").string();
    // A throw here leaves the constructor, so the destructor does not run for this object.
    if (!mkdtemp(tmpl.data())) throw Error("cannot make a temporary data root");
    dataRoot_ = tmpl;
    system::setDataRoot(dataRoot_);
    if (!options_.resourceDir.empty()) system::setResourceDir(options_.resourceDir);

    bool simulator = options_.environment == "simulator";
    system::DeviceInfo d = system::defaultDevice(options_.platform, simulator);
    if (!options_.model.empty()) d.model = d.modelName = options_.model;
    if (!options_.osVersion.empty()) d.platformVersion = options_.osVersion;
    // An optional tells an unset level from any number, so even 0 would replace the device's
    // default.
    if (options_.apiLevel) d.androidApiLevel = *options_.apiLevel;
    if (options_.safeArea) d.safeArea = *options_.safeArea;
    auto& s = display::screen();
    s.pixelWidth = options_.pixelWidth;
    s.pixelHeight = options_.pixelHeight;
    // The insets are copied to the screen before d is moved from at the end; reading d after that
    // move would not be reliable.
    s.safeTop = d.safeArea.top;
    s.safeLeft = d.safeArea.left;
    s.safeBottom = d.safeArea.bottom;
    s.safeRight = d.safeArea.right;
    system::setDevice(std::move(d));
}

Harness::~Harness() {
    // The runtime goes first, so that what the app still has open in the data folder is closed
    // before the folder is deleted.
    Runtime::reset(true);
    std::error_code ec;
    // The error_code overload reports a failed removal through ec instead of throwing out of a
    // destructor.
    std::filesystem::remove_all(dataRoot_, ec);
}

void Harness::advance(double ms) { runtime().advance(ms); }

bool Harness::runUntil(const std::function<bool()>& pred, double limitMs) { return runtime().runUntil(pred, limitMs); }

bool Harness::waitFor(const std::function<bool()>& pred, double limitMs) {
    runtime().runFor(limitMs, pred);
    // The answer comes from asking pred once more after the run, so pred must give a stable result
    // when called again.
    return pred();
}

double Harness::now() const { return runtime().getTimer(); }

std::vector<Ptr> Harness::findAll(const std::function<bool(const DisplayObject&)>& pred, bool visibleOnly) const {
    std::vector<Ptr> out;
    walk(display::stage().root, visibleOnly, pred, out);
    return out;
}

// Collects every match and keeps the first, which is the front-most; no match gives a null
// pointer.
Ptr Harness::find(const std::function<bool(const DisplayObject&)>& pred, bool visibleOnly) const {
    auto all = findAll(pred, visibleOnly);
    return all.empty() ? nullptr : all.front();
}

Ptr Harness::findByText(const std::string& text, bool visibleOnly) const {
    return find([&](const DisplayObject& o) {
        auto* t = asText(o);
        return t && t->text() == text;
    }, visibleOnly);
}

Ptr Harness::findTextContaining(const std::string& part, bool visibleOnly) const {
    return find([&](const DisplayObject& o) {
        auto* t = asText(o);
        return t && t->text().find(part) != std::string::npos;
    }, visibleOnly);
}

Ptr Harness::findByName(const std::string& name, bool visibleOnly) const {
    return find([&](const DisplayObject& o) { return o.name == name; }, visibleOnly);
}

Ptr Harness::findById(const std::string& id, bool visibleOnly) const {
    return find([&](const DisplayObject& o) { return o.id == id; }, visibleOnly);
}

std::vector<std::string> Harness::visibleTexts() const {
    std::vector<std::string> out;
    // Relies on findAll's default of visible objects only, so the texts are listed front to back,
    // not in reading order.
    for (auto& o : findAll([](const DisplayObject& o) { return asText(o) != nullptr; }))
        out.push_back(asText(*o)->text());
    return out;
}

bool Harness::isShown(const DisplayObject& obj) {
    if (!obj.onStage()) return false;
    // Starts at the object itself and climbs to the root, because one hidden ancestor is enough to
    // hide it.
    for (const DisplayObject* p = &obj; p; p = p->parent())
        if (!p->isVisible || p->alpha <= 0) return false;
    return true;
}

bool Harness::touch(const std::string& phase, double x, double y, int fingerId) {
    return display::touch::inject(phase, x, y, fingerId);
}

bool Harness::tap(double x, double y) {
    // Both results are stored before they are combined, so the "ended" phase is sent even when
    // "began" was already taken.
    bool a = touch("began", x, y);
    if (tapHoldMs > 0) advance(tapHoldMs);
    bool b = touch("ended", x, y);
    return a || b || display::touch::lastTapHandled();
}

bool Harness::tap(const Ptr& obj) {
    // A null object is accepted, so the result of a failed find can be passed straight in.
    if (!obj) return false;
    auto b = obj->contentBounds();
    return tap((b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2);
}

bool Harness::tapText(const std::string& text) {
    auto o = findByText(text);
    if (!o) return false;
    // The tap's own result is dropped: true means the text was found, not that a listener reacted.
    tap(o);
    return true;
}

void Harness::drag(std::pair<double, double> from, std::pair<double, double> to, int steps, int fingerId) {
    steps = std::max(1, steps);
    const double frame = runtime().frameIntervalMs();
    touch("began", from.first, from.second, fingerId);
    for (int i = 1; i <= steps; ++i) {
        advance(frame);
        // With 10 steps from x 100 to x 200 the moves land on 110, 120 and so on up to 200, so the
        // finger lifts where its last move ended.
        double t = static_cast<double>(i) / steps;
        touch("moved", from.first + (to.first - from.first) * t, from.second + (to.second - from.second) * t, fingerId);
    }
    touch("ended", to.first, to.second, fingerId);
}

void Harness::pinch(double cx, double cy, double startDistance, double endDistance, int steps) {
    steps = std::max(1, steps);
    const double frame = runtime().frameIntervalMs();
    touch("began", cx - startDistance / 2, cy, 1);
    touch("began", cx + startDistance / 2, cy, 2);
    double d = startDistance;
    for (int i = 1; i <= steps; ++i) {
        advance(frame);
        // From 100 to 200 in 10 steps, the first move has d = 110 and puts the fingers 55 either
        // side of cx. The last value of d is kept for lifting both fingers at the same points.
        d = startDistance + (endDistance - startDistance) * i / steps;
        touch("moved", cx - d / 2, cy, 1);
        touch("moved", cx + d / 2, cy, 2);
    }
    touch("ended", cx - d / 2, cy, 1);
    touch("ended", cx + d / 2, cy, 2);
}

bool Harness::pressKey(const std::string& keyName, const std::string& text) {
    bool down = native::dispatchKey({keyName, "down", text});
    bool up = native::dispatchKey({keyName, "up", text});
    return down || up;
}

void Harness::typeText(const std::string& text) {
    // The text is split by UTF-8 character rather than by byte, so an accented letter arrives as
    // one key.
    for (const auto& ch : data::utf8::chars(text)) pressKey(ch, ch);
}

std::string Harness::currentScene() const { return scene::getSceneName("current"); }
std::string Harness::overlay() const { return scene::getSceneName("overlay"); }

bool Harness::screenshot(const std::string& path) const {
    auto& s = display::screen();
    return render::renderToPng(path, s.pixelWidth, s.pixelHeight);
}

}  // namespace engine::testing
