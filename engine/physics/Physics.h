#pragma once
// A small 2D physics world: dynamic and static circle bodies moved by gravity,
// velocity, torque and impulses with damping, stepped once per frame of the
// runtime (a fixed 1/60 s), writing their place and rotation into the display
// object they belong to. Lengths are content units; 30 units are one metre for
// masses and forces, as the phone engine counts them. Angles are in degrees.
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/display/DisplayObject.h"

namespace engine::physics {

constexpr double kUnitsPerMetre = 30;

// start() makes the world (gravity 0, 9.8 m/s² down); stop() ends it and drops
// every body. pause() holds the simulation; start() resumes it.
void start();
void stop();
void pause();
bool isStarted();
bool isPaused();
void setGravity(double gx, double gy);  // m/s²
std::pair<double, double> getGravity();

struct BodyOptions {
    std::string type = "dynamic";  // "dynamic" or "static"
    double radius = 0;             // circle radius in units; 0: half the object's width
    double density = 1;            // kg/m²
};

class Body {
public:
    std::string bodyType;
    double radius = 0;
    double density = 1;
    double angularDamping = 0;
    double linearDamping = 0;
    double gravityScale = 1;
    double x = 0, y = 0;  // units
    double rotation = 0;  // degrees, clockwise

    double mass() const;     // kg
    double inertia() const;  // kg·m² about the centre

    double angularVelocity() const { return angularVelocity_; }  // degrees per second
    void setAngularVelocity(double degPerSecond);
    std::pair<double, double> linearVelocity() const { return {vx_, vy_}; }  // units per second
    void setLinearVelocity(double vx, double vy);

    // Torque in N·m for the next step only; an impulse in N·m·s at once.
    void applyTorque(double torque);
    void applyAngularImpulse(double impulse);

    // A body with fixed rotation never turns: its spin is dropped and torques
    // are ignored, so the object's rotation is left to the caller.
    void setFixedRotation(bool fixed);
    bool isFixedRotation() const { return fixedRotation_; }

    bool isActive() const { return active_; }
    // The object moved by the body, or null for a free body.
    display::Ptr object() const { return object_.lock(); }

    // Called after each step of this body.
    std::function<void(Body&)> onStep;

    void step(double h, double gx, double gy);  // used by the world
    void deactivate() { active_ = false; }

private:
    friend std::shared_ptr<Body> addBody(const display::Ptr&, const BodyOptions&);
    friend std::shared_ptr<Body> addBody(const BodyOptions&);
    void syncFromObject();
    void writeToObject();
    double angularVelocity_ = 0;
    double vx_ = 0, vy_ = 0;
    double torque_ = 0;
    bool fixedRotation_ = false;
    bool active_ = true;
    display::WeakPtr object_;
    double lastX_ = 0, lastY_ = 0, lastRotation_ = 0;  // what the body last wrote
};
using BodyPtr = std::shared_ptr<Body>;

// Makes the object a body (one body per object: a second call answers the
// first body). Throws engine::Error when the world is not started or the
// options are bad (unknown type, no positive radius, negative density).
BodyPtr addBody(const display::Ptr& object, const BodyOptions& options = {});
// A body that belongs to no object; read it or use onStep.
BodyPtr addBody(const BodyOptions& options);
bool removeBody(const BodyPtr& body);
BodyPtr bodyOf(const display::DisplayObject* object);
int bodyCount();

}  // namespace engine::physics
