#pragma once
// The start-up step runner: the steps registered by the loading overlay run one
// after another, each with 30 s to report its end (time spent while an alert
// waits for the player does not count) and a 100 ms gap before the next. Every step is reported to the analytics facade and the run journal, and
// unhandled errors raised while the steps run also go to the crash log. A
// critical step that fails or runs out of time before its work is done stops
// the start.
//
// Steps are modules found by their module path ("Model.Loader.Adapters.Gpgs",
// "onScreenKeyboard") in a registry; loading one runs its load-time work once
// per run and gives the same module afterwards.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Value.h"

namespace LoadManager {

using engine::Value;
// The runner's end operation; a null event is a success, {isError = true} a failure.
using OnEnd = std::function<void(const Value& event)>;

// A loaded step module: the step contract.
class StepModule {
public:
    explicit StepModule(std::string path) : path_(std::move(path)) {}
    virtual ~StepModule() = default;
    const std::string& path() const { return path_; }

    // Starts the step's work; a plain call with the runner's end and the params.
    std::function<void(const OnEnd& onEnd, const Value& params)> init;
    // Whether the step's work is done; empty when the module offers none (never initialised).
    std::function<bool()> isInit;
    // Other members reachable by name (UniversalAdapter calls them).
    std::map<std::string, std::function<void(const engine::Array& args)>, std::less<>> members;
    // Modules that keep their end slot themselves hear every change of it here.
    std::function<void(const OnEnd&)> onEndListenerChanged;

    const OnEnd& onEndListener() const { return onEndListener_; }
    void setOnEndListener(OnEnd listener);
    // Reports the end to the attached runner; nothing once detached.
    void tryEndLoadModule(const Value& event = {});

private:
    std::string path_;
    OnEnd onEndListener_;
};
using ModulePtr = std::shared_ptr<StepModule>;

// Makes a module; runs its load-time work. Called once per run and path.
using ModuleLoader = std::function<ModulePtr()>;

// The registry is process-wide, like module paths; registering a path again
// replaces its loader. The steps of the app are registered on first use.
void registerModule(const std::string& path, ModuleLoader loader);
bool isRegistered(const std::string& path);
// The module of the path, loaded on the first call of the run; an unknown path
// raises "module '<path>' not found".
ModulePtr loadModule(const std::string& path);
// The module when it has been loaded in this run, else nullptr.
ModulePtr loadedModule(const std::string& path);
// tryEndLoadModule of a loaded module (what a step calls on itself).
void tryEndLoadModule(std::string_view path, const Value& event = {});

// A step started through an adapter in place of its module's own init.
class Adapter {
public:
    virtual ~Adapter() = default;
    virtual void setModule(const ModulePtr& module) = 0;
    virtual void init(const OnEnd& onEnd, const Value& params) = 0;
};

struct Options {
    bool isCritical = false;
    std::shared_ptr<Adapter> adapter;
    Value params;  // null: an empty table
    std::set<std::string> supportedPlatforms{"android", "ios"};
};

struct AnalyticsOptions {
    std::set<std::string> supportedPlatforms{"android", "ios"};
};

// The analytics step: loads the module and calls its init; on an unsupported
// platform the facade stays without adapters.
void addAnalitycs(const std::string& moduleName, const AnalyticsOptions& options = {});
void add(const std::string& moduleName, const Options& options = {});
// Starts step 1 at once. The listener hears {name, phase "began", id, count}
// per step and {name "LoadManager", phase "finalize", time} at the end.
void startLoadAllModules(const std::function<void(const Value& event)>& listener);

inline constexpr double kStepTimeoutMs = 30000;
inline constexpr double kStepGapMs = 100;

// Read-outs of the run.
size_t stepCount();
int currentStep();  // from 1; 0 before the start
bool isFinished();
bool isStopped();
// Module paths of the steps that ran out of time, in order.
const std::vector<std::string>& timedOutSteps();

}  // namespace LoadManager
