#pragma once
// The app's own self-check suites, registered with the self-check runner.
namespace Tests {

// Set (to anything but "" or "0") in the environment, it adds a check that
// always fails, to see a failure go through the report and the rerun list.
inline constexpr const char* kFailingSampleVariable = "TARVEL_SELF_CHECK_FAILING_SAMPLE";

void registerSuites();

}  // namespace Tests
