// Gives every test process the environment the suites expect, also when a test
// binary is started by hand rather than through ctest.
#include <cstdlib>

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

}  // namespace
