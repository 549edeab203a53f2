/*
 * Keeps a list of circle bodies in a per-runtime world and advances them in one frame phase, which
 * start registers. Each step first takes over moves made to the display object, then integrates
 * velocity and position, writes the result back and calls onStep. The world holds bodies by shared
 * pointer while a body holds its object weakly, so physics never keeps an object alive. Bodies can
 * be added only between start and stop.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

namespace engine::physics {
namespace {

constexpr double kPi = 3.14159265358979323846;
// After the transitions, before enterFrame listeners read the objects.
constexpr int kPhase = Runtime::PhaseTransitions + 2;

struct World {
    bool started = false;
    bool paused = false;
    double gx = 0, gy = 9.8;
    std::vector<BodyPtr> bodies;
    int phaseId = 0;

    ~World() = default;

    void step() {
        if (!started || paused) return;
        const double h = runtime().frameIntervalMs() / 1000.0;
        // Bodies whose object was removed go with it.
        bodies.erase(std::remove_if(bodies.begin(), bodies.end(),
                                    [](const BodyPtr& b) {
                                        // A free body has no object and counts as not gone, so it
                                        // stays until it is deactivated or removed.
                                        if (!b->isActive()) return true;
                                        auto o = b->object();
                                        bool gone = o ? o->isRemoved() : false;
                                        if (gone) b->deactivate();
                                        return gone;
                                    }),
                     bodies.end());
        // An onStep callback may add or remove bodies, which would invalidate iteration over the
        // live list. Bodies added meanwhile wait for the next frame; removed ones are skipped by
        // the isActive check.
        auto copy = bodies;
        for (auto& b : copy)
            if (b->isActive()) b->step(h, gx, gy);
    }
};

World& world() { return runtime().service<World>(); }

void requireStarted() {
    if (!world().started) throw Error("physics.start() has not been called");
}

BodyPtr make(const BodyOptions& o, double fallbackRadius) {
    requireStarted();
    if (o.type != "dynamic" && o.type != "static") throw Error("physics: unknown body type '" + o.type + "'");
    const double r = o.radius > 0 ? o.radius : fallbackRadius;
    // Written as a negated comparison so that NaN is rejected too.
    if (!(r > 0) || !std::isfinite(r)) throw Error("physics: a circle body needs a positive radius");
    if (!(o.density >= 0) || !std::isfinite(o.density)) throw Error("physics: density must not be negative");
    auto b = std::make_shared<Body>();
    b->bodyType = o.type;
    b->radius = r;
    b->density = o.density;
    world().bodies.push_back(b);
    return b;
}

}  // namespace

void start() {
    auto& w = world();
    // phaseId outlives stop, so a restart does not register a second phase that would step the
    // world twice per frame.
    if (!w.phaseId) w.phaseId = runtime().addFramePhase(kPhase, [] { world().step(); });
    w.started = true;
    w.paused = false;
}

void stop() {
    auto& w = world();
    // Callers may still hold these bodies, and a step in progress may have them in its copy; the
    // flag tells both that they are out.
    for (auto& b : w.bodies) b->deactivate();
    w.bodies.clear();
    w.started = false;
    w.paused = false;
    w.gx = 0;
    w.gy = 9.8;
}

void pause() {
    if (world().started) world().paused = true;
}

bool isStarted() { return world().started; }
bool isPaused() { return world().paused; }

void setGravity(double gx, double gy) {
    world().gx = std::isfinite(gx) ? gx : 0;
    world().gy = std::isfinite(gy) ? gy : 0;
}

std::pair<double, double> getGravity() { return {world().gx, world().gy}; }

double Body::mass() const {
    const double r = radius / kUnitsPerMetre;
    return density * kPi * r * r;
}

double Body::inertia() const {
    const double r = radius / kUnitsPerMetre;
    // Solid disc, ½·m·r². Radius 30 and density 1 give r = 1 m, a mass of about 3.14 kg and an
    // inertia of about 1.57 kg·m².
    return 0.5 * mass() * r * r;
}

void Body::setAngularVelocity(double degPerSecond) {
    if (bodyType != "dynamic" || fixedRotation_ || !std::isfinite(degPerSecond)) return;
    angularVelocity_ = degPerSecond;
}

void Body::setLinearVelocity(double vx, double vy) {
    if (bodyType != "dynamic" || !std::isfinite(vx) || !std::isfinite(vy)) return;
    vx_ = vx;
    vy_ = vy;
}

void Body::applyTorque(double torque) {
    if (bodyType != "dynamic" || fixedRotation_ || !std::isfinite(torque)) return;
    torque_ += torque;
}

void Body::applyAngularImpulse(double impulse) {
    const double i = inertia();
    if (bodyType != "dynamic" || fixedRotation_ || !std::isfinite(impulse) || i <= 0) return;
    // Impulse over inertia is in radians per second, hence the conversion: 1.57 N·m·s on an
    // inertia of 1.57 adds about 57.3 degrees per second.
    angularVelocity_ += impulse / i * 180.0 / kPi;
}

void Body::setFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (fixed) {
        angularVelocity_ = 0;
        torque_ = 0;
    }
}

// Moves made to the object from outside (code, transitions) become the body's.
void Body::syncFromObject() {
    auto o = object_.lock();
    if (!o) return;
    // Compared with the last written place, so a change made to the body's own x or y survives
    // unless the object moved as well; then the object wins.
    if (o->x != lastX_ || o->y != lastY_) {
        x = o->x;
        y = o->y;
    }
    if (o->rotation != lastRotation_) rotation = o->rotation;
}

void Body::writeToObject() {
    auto o = object_.lock();
    if (!o) return;
    o->x = lastX_ = x;
    o->y = lastY_ = y;
    if (fixedRotation_)
        lastRotation_ = o->rotation;  // the caller owns the rotation of a locked body
    else
        o->rotation = lastRotation_ = rotation;
}

void Body::step(double h, double gx, double gy) {
    syncFromObject();
    if (bodyType == "dynamic") {
        // Semi-implicit Euler with the damping rule of common 2D engines.
        vx_ += gx * gravityScale * kUnitsPerMetre * h;
        // With gravity 9.8, scale 1 and h = 1/60, this adds 4.9 units per second each step.
        // Position then uses the new velocity.
        vy_ += gy * gravityScale * kUnitsPerMetre * h;
        // Dividing keeps the factor between 0 and 1, so even huge damping cannot reverse the
        // motion. Damping 6 at h = 1/60 gives 1/1.1, about 0.91.
        const double ld = 1.0 / (1.0 + h * std::max(0.0, linearDamping));
        vx_ *= ld;
        vy_ *= ld;
        x += vx_ * h;
        y += vy_ * h;
        if (!fixedRotation_) {
            const double i = inertia();
            if (i > 0) angularVelocity_ += torque_ / i * 180.0 / kPi * h;
            angularVelocity_ *= 1.0 / (1.0 + h * std::max(0.0, angularDamping));
            rotation += angularVelocity_ * h;
        }
    }
    // Torques add up between steps and act for one step only.
    torque_ = 0;
    writeToObject();
    if (onStep) {
        // The callback may replace or clear onStep; the copy keeps the running function alive.
        auto fn = onStep;
        fn(*this);
    }
}

BodyPtr addBody(const display::Ptr& object, const BodyOptions& options) {
    if (!object) throw Error("physics: addBody needs an object");
    // Looked up before make, so for an object that already has a body the new options are neither
    // checked nor applied.
    if (auto existing = bodyOf(object.get())) return existing;
    auto b = make(options, object->width() / 2);
    b->object_ = object;
    b->x = b->lastX_ = object->x;
    b->y = b->lastY_ = object->y;
    b->rotation = b->lastRotation_ = object->rotation;
    return b;
}

// With no object to take a width from, the fallback is 0 and options must carry a positive radius.
BodyPtr addBody(const BodyOptions& options) { return make(options, 0); }

bool removeBody(const BodyPtr& body) {
    auto& v = world().bodies;
    auto it = std::find(v.begin(), v.end(), body);
    if (it == v.end()) return false;
    (*it)->deactivate();
    v.erase(it);
    return true;
}

BodyPtr bodyOf(const display::DisplayObject* object) {
    if (!object) return nullptr;
    for (auto& b : world().bodies)
        if (b->isActive() && b->object().get() == object) return b;
    return nullptr;
}

// A body deactivated directly still counts until the next unpaused step sweeps it out.
int bodyCount() { return static_cast<int>(world().bodies.size()); }

}  // namespace engine::physics
