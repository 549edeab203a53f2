/*
 * Checks simulated bodies against closed-form results, with a fixture that gives each test a fresh
 * runtime, running physics and no gravity. A body is attached to a display object,
 * runtime().advance moves time on in milliseconds, and the simulation writes the body's motion
 * back to that object. Body angles and spin are in degrees, while impulses and torques work in
 * radians and metres.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/physics/Physics.h"

using namespace engine;
namespace ph = engine::physics;

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        ph::start();
        ph::setGravity(0, 0);
        // The prize wheel: a 280-unit group turned by the body.
        wheel = display::newGroup();
        wheel->x = 160;
        wheel->y = 304;
    }
    // The braces hold type, radius in display units and density; the torque test derives mass and
    // inertia from the same 140 and 0.1.
    ph::BodyPtr wheelBody() {
        auto b = ph::addBody(wheel, {"dynamic", 140, 0.1});
        b->angularDamping = 0.1;
        return b;
    }
    display::GroupPtr wheel;
};

TEST_F(PhysicsTest, SpinningWheelSlowsUnderAngularDampingAndTurnsItsObject) {
    auto b = wheelBody();
    b->setAngularVelocity(360);
    runtime().advance(1000);
    // 60 steps of w *= 1 / (1 + h * 0.1): about e^-0.1 of the start.
    EXPECT_NEAR(b->angularVelocity(), 360 * std::pow(1.0 / (1.0 + 0.1 / 60), 60), 1e-6);
    EXPECT_LT(b->angularVelocity(), 360);
    EXPECT_NEAR(wheel->rotation, b->rotation, 1e-9);
    // Damping brings the turn below a full 360: 360 * (1 - e^-0.1) / 0.1 is about 343 degrees.
    EXPECT_GT(wheel->rotation, 330);
    EXPECT_LT(wheel->rotation, 360);
    const double w1 = b->angularVelocity();
    runtime().advance(10000);
    // Ten more seconds leave about e^-1, or 0.37, of w1.
    EXPECT_LT(b->angularVelocity(), w1 * 0.5);
    EXPECT_DOUBLE_EQ(wheel->x, 160);  // no gravity: the wheel stays put
    EXPECT_DOUBLE_EQ(wheel->y, 304);
}

TEST_F(PhysicsTest, TorqueAndImpulseFollowTheCircleInertia) {
    auto b = wheelBody();
    // Without damping the speeds below come out as round values.
    b->angularDamping = 0;
    const double r = 140.0 / ph::kUnitsPerMetre;
    EXPECT_NEAR(b->mass(), 0.1 * M_PI * r * r, 1e-12);
    EXPECT_NEAR(b->inertia(), 0.5 * b->mass() * r * r, 1e-12);
    b->applyAngularImpulse(b->inertia() * M_PI);  // pi rad/s
    EXPECT_NEAR(b->angularVelocity(), 180, 1e-9);
    b->applyTorque(b->inertia() * M_PI * 60);  // one step of it: pi rad/s more
    runtime().advance(1000.0 / 60);
    EXPECT_NEAR(b->angularVelocity(), 360, 1e-6);
    runtime().advance(1000.0 / 60);
    EXPECT_NEAR(b->angularVelocity(), 360, 1e-6);  // torque lasted one step only
}

TEST_F(PhysicsTest, FixedRotationLeavesTheRotationToTheCaller) {
    auto b = wheelBody();
    b->setAngularVelocity(500);
    runtime().advance(100);
    b->setFixedRotation(true);
    EXPECT_DOUBLE_EQ(b->angularVelocity(), 0);
    b->applyTorque(1000);
    b->applyAngularImpulse(1000);
    wheel->rotation = 0;  // the spin animation owns the rotation now
    runtime().advance(100);
    EXPECT_DOUBLE_EQ(wheel->rotation, 0);
    // More than five full turns, so wrapping the angle to 22.5 would fail the check.
    wheel->rotation = 1822.5;
    runtime().advance(100);
    EXPECT_DOUBLE_EQ(wheel->rotation, 1822.5);
}

TEST_F(PhysicsTest, GravityPullsDynamicBodiesOnly) {
    ph::setGravity(0, 9.8);
    auto ball = display::newGroup();
    auto b = ph::addBody(ball, {"dynamic", 10, 1});
    auto floorObj = display::newGroup();
    floorObj->y = 500;
    ph::addBody(floorObj, {"static", 50, 1});
    runtime().advance(1000);
    // Sixty steps of 9.8 / 60 add up to 9.8 m/s, reported in display units.
    EXPECT_NEAR(b->linearVelocity().second, 9.8 * ph::kUnitsPerMetre, 1e-6);
    EXPECT_GT(ball->y, 100);
    EXPECT_DOUBLE_EQ(floorObj->y, 500);
}

TEST_F(PhysicsTest, WorldLifecycleAndBadBodies) {
    auto b = wheelBody();
    EXPECT_EQ(ph::addBody(wheel), b);  // one body per object
    EXPECT_EQ(ph::bodyOf(wheel.get()), b);
    EXPECT_THROW(ph::addBody(display::newGroup(), {"kinematicx", 10, 1}), Error);
    EXPECT_THROW(ph::addBody(display::newGroup(), {"dynamic", 0, 1}), Error);  // empty group: no radius
    EXPECT_THROW(ph::addBody(display::newGroup(), {"dynamic", 5, -1}), Error);

    b->setAngularVelocity(90);
    ph::pause();
    runtime().advance(500);
    EXPECT_DOUBLE_EQ(wheel->rotation, 0);
    // Starting again resumes the paused world: the body keeps its 90 degrees per second.
    ph::start();
    runtime().advance(100);
    EXPECT_GT(wheel->rotation, 0);

    wheel->removeSelf();
    // 20 ms covers at least one 16.7 ms step, after which the removed object's body is gone; b
    // still holds it, inactive.
    runtime().advance(20);
    EXPECT_EQ(ph::bodyCount(), 0);
    EXPECT_FALSE(b->isActive());

    // A body needs no display object; onStep reports its steps.
    auto free = ph::addBody({"dynamic", 10, 1});
    int steps = 0;
    free->onStep = [&](ph::Body&) { ++steps; };
    runtime().advance(1000);
    EXPECT_GE(steps, 59);
    ph::stop();
    EXPECT_FALSE(free->isActive());
    EXPECT_THROW(ph::addBody({"dynamic", 10, 1}), Error);
    runtime().advance(100);
    // A world still running would add about six steps in these 100 ms and pass 61.
    EXPECT_LE(steps, 61);
}
