/*
 * Runs the queued start-up steps one at a time. add fills the list, startLoadAllModules starts the
 * first step, and runStep loads a module, attaches an end callback, arms the time-out and calls
 * init. Both a reported end and a time-out lead to onStepEnd, which stops the run, schedules the
 * next runStep or calls finishAll. Loaders sit in a process-wide registry, while loaded modules,
 * timers and progress belong to the State of the current runtime.
 */
#include "Model/Loader/LoadManager.h"

#include <cctype>
#include <cstdio>
#include <deque>

#include "Libs/AnalyticsComposite/Composite.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Model/Loader/Modules.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Device.h"

namespace LoadManager {
namespace {

struct Registry {
    std::map<std::string, ModuleLoader, std::less<>> loaders;
    bool builtinsDone = false;
};
Registry& registry() {
    static Registry r;
    return r;
}
void ensureBuiltins() {
    Registry& r = registry();
    if (r.builtinsDone) return;
    // Built-in loaders go in on the first lookup, not at registration. A loader registered under a
    // built-in path before that lookup is therefore replaced by the built-in one; registered after
    // it, it wins.
    r.builtinsDone = true;
    Model::Loader::registerStartupModules();
}

struct Entry {
    std::string moduleName;
    Options options;
    // Null until runStep reaches this entry.
    ModulePtr module;
};

struct State {
    std::map<std::string, ModulePtr, std::less<>> loaded;
    std::deque<Entry> list;  // stable addresses: running entries are kept by pointer
    // Counts from 1, so the running step is list[current - 1]; it ends one past the list size when
    // the run finishes.
    int current = 0;
    std::function<void(const Value&)> listener;
    double startMs = 0;
    Entry* entry = nullptr;  // the step most recently started
    engine::TimerId timeoutTimer = 0;
    // Non-zero only while a step has ended and the next has not begun; onStepEnd relies on this to
    // drop a second end.
    engine::TimerId gapTimer = 0;
    int errorListener = 0;
    bool started = false, finished = false, stopped = false;
    std::vector<std::string> timedOut;
};
State& state() { return engine::runtime().service<State>(); }

// The trailing run of letters and digits of a module path.
std::string shortName(const std::string& path) {
    // "Model.Loader.Adapters.Gpgs" gives "Gpgs"; a path that ends in any other character gives an
    // empty string.
    size_t i = path.size();
    while (i > 0) {
        unsigned char c = static_cast<unsigned char>(path[i - 1]);
        if (!std::isalnum(c)) break;
        --i;
    }
    return path.substr(i);
}

// A module without isInit counts as not initialised, so when it is critical any error or time-out
// of its step blocks the start.
bool initialised(const Entry& e) { return e.module && e.module->isInit && e.module->isInit(); }
bool blocksStart(const Entry& e) { return e.options.isCritical && !initialised(e); }

void journal(const std::string& type, const std::string& name) {
    SessionLog::errorLoadModule(Value::object({{"type", type}, {"name", name}}));
}

void cancelGap() {
    State& s = state();
    engine::runtime().cancelTimer(s.gapTimer);
    s.gapTimer = 0;
}
void cancelTimeout() {
    State& s = state();
    engine::runtime().cancelTimer(s.timeoutTimer);
    s.timeoutTimer = 0;
}

void runStep();
void onStepEnd(Entry* owner, const Value& event);

void finishAll() {
    State& s = state();
    double elapsed = engine::runtime().getTimer() - s.startMs;
    Composite::startLoadModule("endLoadAllModules");
    engine::runtime().removeUnhandledErrorListener(s.errorListener);
    s.errorListener = 0;
    // Set before the listener is called, so the listener already reads isFinished() as true. The
    // elapsed time includes the gaps between steps.
    s.finished = true;
    if (s.listener)
        s.listener(Value::object({{"name", "LoadManager"}, {"phase", "finalize"}, {"time", elapsed}}));
}

// A step's end. owner is the entry the end belongs to: an end reported by a
// step that is no longer the running one changes nothing, so a step that ends
// twice can neither skip nor repeat a step.
void onStepEnd(Entry* owner, const Value& event) {
    State& s = state();
    // During the gap s.entry still points at the step that ended, so the owner test alone would
    // let its second end through; the gapTimer test catches it.
    if (s.stopped || s.finished || owner != s.entry || s.gapTimer != 0) return;
    cancelTimeout();
    Entry& e = *owner;
    bool isError = event.get("isError").asBool();
    if (isError) journal("errorOnEndLoadModule", e.moduleName);
    // An error does not stop the run when the step is optional or when isInit says that its work
    // is done after all.
    if (isError && blocksStart(e)) {
        s.stopped = true;
        return;
    }
    ++s.current;
    // With three steps, the end of the third makes current 4, and 4 > 3 finishes at once, without
    // a gap.
    if (s.current > static_cast<int>(s.list.size())) {
        cancelGap();
        finishAll();
        return;
    }
    cancelGap();
    s.gapTimer = engine::runtime().performWithDelay(kStepGapMs, [](const engine::TimerEvent&) {
        state().gapTimer = 0;
        runStep();
    });
}

void armTimeout(Entry* owner);

void onStepTimeout(Entry* owner) {
    State& s = state();
    s.timeoutTimer = 0;
    if (s.stopped || s.finished || owner != s.entry) return;
    // A step holding an alert waits for the player, not for its work: its
    // time starts again rather than stacking the time-out alert on top.
    if (!engine::native::pendingAlerts().empty()) {
        armTimeout(owner);
        return;
    }
    Entry& e = *owner;
    journal("timeout", e.moduleName);
    s.timedOut.push_back(e.moduleName);
    Composite::timeoutLoadModule(e.moduleName);
    // Detached first, so a late end from the module goes nowhere; from here the time-out alone
    // decides what happens.
    if (e.module) e.module->setOnEndListener({});
    std::printf("timeOutLoadModule %s\n", e.moduleName.c_str());
    if (blocksStart(e)) {
        cancelGap();
        s.stopped = true;
        engine::native::showAlert("Error",
                                  "Закончилось время ожидания загрузки модуля " + e.moduleName +
                                      ". Перезапустите приложение.",
                                  {"Ок"});
        return;
    }
    // A null event is not an error, so a step that ran out of time without blocking the start is
    // passed over like a finished one.
    onStepEnd(owner, Value());
}

void armTimeout(Entry* owner) {
    state().timeoutTimer = engine::runtime().performWithDelay(
        kStepTimeoutMs, [owner](const engine::TimerEvent&) { onStepTimeout(owner); });
}

void runStep() {
    State& s = state();
    // The previous step loses its callback before the next one starts, so work it still has
    // running cannot report an end any more.
    if (s.entry && s.entry->module) s.entry->module->setOnEndListener({});
    cancelTimeout();
    Entry& e = s.list[s.current - 1];
    Value params = e.options.params.isNull() ? Value::object() : e.options.params;
    // Set before loading, so that an unhandled error during the load is logged under this step and
    // not the previous one.
    s.entry = &e;
    e.module = loadModule(e.moduleName);
    Entry* owner = &e;
    OnEnd onEnd = [owner](const Value& event) { onStepEnd(owner, event); };
    e.module->setOnEndListener(onEnd);
    if (s.listener)
        s.listener(Value::object({{"name", shortName(e.moduleName)},
                                  {"phase", "began"},
                                  {"id", s.current},
                                  {"count", static_cast<int64_t>(s.list.size())}}));
    Composite::startLoadModule(e.moduleName);
    // Armed before init because init may end the step on the spot; onStepEnd then has a timer to
    // cancel, whereas one armed afterwards would outlive the step.
    armTimeout(owner);
    // An error in init goes the way of every unhandled error; the step then
    // ends by its time-out.
    ModulePtr module = e.module;
    std::shared_ptr<Adapter> adapter = e.options.adapter;
    // An adapter replaces the module's own init. With neither, nothing is called here and the step
    // lasts until something reports its end or the time-out fires.
    engine::runtime().guard([&] {
        if (adapter) {
            adapter->setModule(module);
            adapter->init(onEnd, params);
        } else if (module->init) {
            module->init(onEnd, params);
        }
    });
}

// Records the error against the step most recently started but does not end that step. The result
// is false before any step has begun or when the step blocks the start, otherwise true.
bool onEventUnhandledError(const engine::UnhandledError& err) {
    State& s = state();
    std::printf("onEventUnhandledError\n");
    if (!s.entry) return false;
    const std::string name = s.entry->moduleName;
    journal("error", name);
    CrashLog::sendError("error load module " + name + " : " + err.message, err.stackTrace);
    Composite::errorLoadModule(name);
    return !blocksStart(*s.entry);
}

bool platformSupported(const std::set<std::string>& platforms) {
    return platforms.count(engine::system::device().platform) > 0;
}

}  // namespace

void StepModule::setOnEndListener(OnEnd listener) {
    onEndListener_ = std::move(listener);
    // Empty listeners are passed on too, so a module with its own slot is detached along with this
    // one.
    if (onEndListenerChanged) onEndListenerChanged(onEndListener_);
}

void StepModule::tryEndLoadModule(const Value& event) {
    // A copy: the end may detach the step while it runs.
    OnEnd listener = onEndListener_;
    if (listener) listener(event);
}

void registerModule(const std::string& path, ModuleLoader loader) {
    registry().loaders[path] = std::move(loader);
}

bool isRegistered(const std::string& path) {
    ensureBuiltins();
    return registry().loaders.count(path) > 0;
}

ModulePtr loadModule(const std::string& path) {
    ensureBuiltins();
    State& s = state();
    auto it = s.loaded.find(path);
    if (it != s.loaded.end()) return it->second;
    auto loader = registry().loaders.find(path);
    if (loader == registry().loaders.end()) throw engine::Error("module '" + path + "' not found");
    ModulePtr m = loader->second();
    if (!m) throw engine::Error("module '" + path + "' not found");
    // Stored only once the loader has succeeded, so a failed load is tried again on the next call.
    // While the loader is still running, the module cannot yet be found by path.
    s.loaded[path] = m;
    return m;
}

ModulePtr loadedModule(const std::string& path) {
    auto& loaded = state().loaded;
    auto it = loaded.find(path);
    return it == loaded.end() ? nullptr : it->second;
}

void tryEndLoadModule(std::string_view path, const Value& event) {
    auto& loaded = state().loaded;
    auto it = loaded.find(path);
    // A path that has not been loaded in this run is ignored silently.
    if (it != loaded.end()) it->second->tryEndLoadModule(event);
}

void addAnalitycs(const std::string& moduleName, const AnalyticsOptions& options) {
    if (moduleName.empty()) throw engine::Error("assertion failed!");
    const std::string& platform = engine::system::device().platform;
    if (!platformSupported(options.supportedPlatforms)) {
        std::printf("WARNING: Analytics is not supported for %s\n", platform.c_str());
        return;
    }
    engine::Array platforms;
    for (const auto& p : options.supportedPlatforms) platforms.push_back(p);
    ModulePtr m = loadModule(moduleName);
    // Called directly with an empty end callback: analytics takes no place in the list and has no
    // time-out or gap.
    if (m->init) m->init({}, Value::object({{"supportedPlatforms", Value(platforms)}}));
}

void add(const std::string& moduleName, const Options& options) {
    if (moduleName.empty()) throw engine::Error("assertion failed!");
    if (!platformSupported(options.supportedPlatforms)) {
        std::printf("WARNING: module '%s' is not supported for '%s'\n", moduleName.c_str(),
                    engine::system::device().platform.c_str());
        // An unsupported step never enters the list, so it is missing from stepCount() and from
        // the count sent to the listener.
        return;
    }
    // The list size is read again at each step's end, so a step added during the run is still
    // reached.
    state().list.push_back({moduleName, options, nullptr});
}

void startLoadAllModules(const std::function<void(const Value& event)>& listener) {
    State& s = state();
    if (!listener) throw engine::Error("assertion failed!");
    if (s.list.empty()) throw engine::Error("ERROR: LoadManager has empty 'moduleList'");
    // started is never reset, so a second start throws even after the first has finished. All
    // three checks come before any state changes.
    if (s.started) throw engine::Error("ERROR: LoadManager has already started");
    s.started = true;
    s.listener = listener;
    s.startMs = engine::runtime().getTimer();
    s.errorListener = engine::runtime().addUnhandledErrorListener(onEventUnhandledError);
    s.current = 1;
    runStep();
}

size_t stepCount() { return state().list.size(); }
int currentStep() { return state().current; }
bool isFinished() { return state().finished; }
bool isStopped() { return state().stopped; }
const std::vector<std::string>& timedOutSteps() { return state().timedOut; }

}  // namespace LoadManager
