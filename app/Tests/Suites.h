#pragma once
// The app's own self-check suites, registered with the self-check runner.
namespace Tests {

void registerSuites();

}  // namespace Tests
