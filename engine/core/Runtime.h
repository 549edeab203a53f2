#pragma once
// The single-threaded event loop: clock, timers, per-frame work, runtime events
// and the unhandled-error path. Tests run it on a virtual clock that moves only
// when told, so every delay of the app is exact and instant to test.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Value.h"

namespace engine {

using TimerId = uint64_t;  // 0 is the empty handle

struct TimerEvent {
    TimerId source = 0;
    int count = 0;      // how many times this timer has fired, this one included
    double time = 0;    // getTimer() at firing
};

struct KeyEvent {
    std::string keyName;  // "back", "a", "deleteBack", "enter", ...
    std::string phase;    // "down" or "up"
    std::string text;     // the typed character (UTF-8) when the key makes one
    std::string position = {};  // the physical key in the window run (its scancode name: "Q", "[", ";"); "" otherwise
};

struct SystemEvent {
    std::string type;  // "applicationStart", "applicationSuspend", "applicationResume", "applicationExit"
};

struct UnhandledError {
    std::string message;
    std::string stackTrace;
};

class Runtime {
public:
    // Frame phases, in the order each frame runs them.
    enum Phase { PhaseNetwork = 10, PhaseTransitions = 20, PhaseEnterFrame = 30, PhaseDraw = 40 };

    explicit Runtime(bool virtualClock);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // The current runtime; replaced by reset(), which drops every service with it.
    static Runtime& get();
    static void reset(bool virtualClock = true);

    bool isVirtual() const { return virtual_; }
    double frameIntervalMs() const { return 1000.0 / 60.0; }

    // Milliseconds since the runtime started.
    double getTimer() const { return now_; }
    // Wall-clock seconds since the epoch (virtual clock: base + elapsed).
    int64_t epochSeconds() const;
    double epochSecondsPrecise() const;
    void setEpochBase(int64_t seconds);  // virtual clock only
    std::tm localTime() const;

    // Timers. iterations: 1 = once, n = n times, 0 or -1 = endless.
    // An owner ties the timer to an object: cancelTimersOf(owner) drops them all.
    TimerId performWithDelay(double delayMs, std::function<void(const TimerEvent&)> fn, int iterations = 1,
                             const void* owner = nullptr);
    // Safe on empty, fired or already cancelled handles; answers whether one was live.
    bool cancelTimer(TimerId id);
    bool pauseTimer(TimerId id);
    bool resumeTimer(TimerId id);
    bool isTimerActive(TimerId id) const;
    void cancelTimersOf(const void* owner);
    size_t activeTimerCount() const;

    // Per-frame listeners; adding the same key twice keeps one.
    void addEnterFrame(const void* key, std::function<void(double timeMs)> fn);
    void removeEnterFrame(const void* key);

    // Work of other facilities that runs every frame in phase order.
    int addFramePhase(int phase, std::function<void()> fn);
    void removeFramePhase(int id);
    // Pending outside work (network transfers): called while runUntil waits, with
    // a bound in real milliseconds; answers whether anything is still pending.
    int addIoWaiter(std::function<bool(int maxMs)> fn);
    void removeIoWaiter(int id);

    // Runs fn on the loop as soon as possible (before the next timer or frame).
    void post(std::function<void()> fn);

    // Runtime events.
    int addKeyListener(std::function<bool(const KeyEvent&)> fn);
    void removeKeyListener(int id);
    bool dispatchKey(const KeyEvent& e);  // true when a listener handled it
    int addSystemListener(std::function<void(const SystemEvent&)> fn);
    void removeSystemListener(int id);
    void dispatchSystem(const std::string& type);

    // Unhandled errors: listeners answer true when they handled the error.
    int addUnhandledErrorListener(std::function<bool(const UnhandledError&)> fn);
    void removeUnhandledErrorListener(int id);
    // Runs fn and hands an escaping exception to the unhandled-error path.
    void guard(const std::function<void()>& fn);
    void reportUnhandled(const UnhandledError& e);
    // Default: an unhandled error that no listener takes is printed and the app exits 1.
    // Tests turn this off; the errors are then kept for reading.
    void setExitOnUnhandled(bool on) { exitOnUnhandled_ = on; }
    const std::vector<UnhandledError>& unprocessedErrors() const { return unprocessed_; }
    void clearUnprocessedErrors() { unprocessed_.clear(); }

    // Exit request (native.requestExit, window close).
    void requestExit(int code = 0);
    bool exitRequested() const { return exitRequested_; }
    int exitCode() const { return exitCode_; }

    // Virtual clock: move time on, firing timers at their due times and frames every 1/60 s.
    void advance(double ms);
    // Steps the virtual clock frame by frame until pred holds or limitMs passed.
    bool runUntil(const std::function<bool()>& pred, double limitMs);
    // Steps the virtual clock frame by frame for ms (or until an exit request).
    // While outside work is pending, each frame first waits for it up to a
    // frame's time in real time, so virtual time then runs no faster than a
    // window's clock and a transfer or unzip ends at the virtual time it would
    // in the window. Answers whether the whole time ran.
    bool runFor(double ms, const std::function<bool()>& stop = {});
    // Real clock: bring time up to the wall clock, fire due timers, run one frame.
    void tickRealtime();
    // Runs one frame at the current time (all phases).
    void runFrame();
    uint64_t frameCount() const { return frames_; }

    // A count that moves whenever something may have changed what the screen
    // shows: a timer fired, posted work, a key, system or touch event, or a
    // facility said so (noteActivity). Per-frame listeners do not move it: they
    // run every frame, and what they change in the display tree the renderer
    // sees itself. A renderer that saw the same count and the same display tree
    // may skip drawing.
    void noteActivity() { ++activity_; }
    uint64_t activity() const { return activity_; }

    // Per-runtime services of other facilities (the stage, the scene manager, ...),
    // made on first use and destroyed with the runtime, newest first.
    template <typename T>
    T& service() {
        auto key = std::type_index(typeid(T));
        auto it = services_.find(key);
        if (it != services_.end()) return *static_cast<T*>(it->second);
        auto holder = std::make_shared<T>();
        T* raw = holder.get();
        services_[key] = raw;
        serviceOrder_.push_back(std::static_pointer_cast<void>(holder));
        return *raw;
    }
    template <typename T>
    bool hasService() const {
        return services_.count(std::type_index(typeid(T))) > 0;
    }

private:
    struct Timer {
        TimerId id = 0;
        double delay = 0;
        double due = 0;
        double remaining = 0;  // when paused
        int iterations = 1;
        int count = 0;
        bool paused = false;
        const void* owner = nullptr;
        uint64_t seq = 0;
        std::function<void(const TimerEvent&)> fn;
    };
    Timer* nextDueTimer();
    void fireTimer(TimerId id);
    void drainPosted();
    double realNowMs() const;

    bool virtual_;
    double now_ = 0;
    double lastFrame_ = 0;
    uint64_t frames_ = 0;
    uint64_t activity_ = 0;
    int64_t epochBase_ = 0;  // epoch ms at getTimer() == 0
    double realStart_ = 0;
    TimerId nextTimerId_ = 1;
    uint64_t seq_ = 0;
    std::map<TimerId, Timer> timers_;
    std::vector<std::pair<const void*, std::function<void(double)>>> enterFrame_;
    std::multimap<int, std::pair<int, std::function<void()>>> phases_;
    std::map<int, std::function<bool(int)>> ioWaiters_;
    std::vector<std::function<void()>> posted_;
    std::map<int, std::function<bool(const KeyEvent&)>> keyListeners_;
    std::map<int, std::function<void(const SystemEvent&)>> systemListeners_;
    std::map<int, std::function<bool(const UnhandledError&)>> errorListeners_;
    std::vector<UnhandledError> unprocessed_;
    bool exitOnUnhandled_ = true;
    bool exitRequested_ = false;
    int exitCode_ = 0;
    int nextListenerId_ = 1;
    bool inError_ = false;
    std::map<std::type_index, void*> services_;
    std::vector<std::shared_ptr<void>> serviceOrder_;
};

inline Runtime& runtime() { return Runtime::get(); }

}  // namespace engine
