#pragma once
// The start-up step modules of the app, registered with the step runner by
// module path.
namespace Model::Loader {

void registerStartupModules();

}  // namespace Model::Loader
