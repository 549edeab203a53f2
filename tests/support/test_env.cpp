// Gives every test process the environment the suites expect, also when a test
// binary is started by hand rather than through ctest, and gives every test the
// scene registry it would have in a process of its own.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/scene/Scene.h"

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("TARVEL_SOURCE_DIR", TARVEL_SOURCE_DIR, 0);
        setenv("TARVEL_RESOURCE_DIR", TARVEL_RESOURCE_DIR, 0);
        setenv("TARVEL_CONTENT_DIR", TARVEL_CONTENT_DIR, 0);
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
};

const TestEnvironment environment;

// The scene registry is process-wide: what one test registers (the app's real
// screens, stand-ins, an unknown-scene handler) would reach every later test of
// the same binary. Each test ends with the registry it started with.
class SceneRegistrations : public ::testing::EmptyTestEventListener {
    engine::scene::Registrations saved_;
    void OnTestStart(const ::testing::TestInfo&) override { saved_ = engine::scene::saveRegistrations(); }
    void OnTestEnd(const ::testing::TestInfo&) override {
        engine::scene::restoreRegistrations(std::move(saved_));
        saved_ = {};
    }
};

const bool sceneRegistrations = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SceneRegistrations);
    return true;
}();

}  // namespace
