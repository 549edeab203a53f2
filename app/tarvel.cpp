// The tarvel program: starts the app in the desktop window by default, or
// headless on the virtual clock, where it can write the stage as a PNG.
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "Libs/TestLib/Manager.h"
#include "Overlay/dataLoading.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Random.h"
#include "engine/core/Value.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "engine/widget/NativeViews.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"
#include "engine/system/Paths.h"
#include "engine/testing/DemoScene.h"
#include "engine/widget/NativeViews.h"
#include "Model/Loader/LoadManager.h"
#include "Scenes.h"
#include "main.h"

namespace {

// The same text goes to stdout for --help and to stderr under an error from usage(). It is kept by
// hand beside parse(), so a new option has to be added in both places.
const char* kUsage =
    "usage: tarvel [options]\n"
    "  --data DIR          keep the player's files under DIR\n"
    "  --settings FILE     JSON object overriding settings\n"
    "  --platform NAME     android (default) or ios\n"
    "  --simulator         run as in the simulator\n"
    "  --headless          no window; the virtual clock\n"
    "  --screenshot FILE   write the stage as a PNG, then exit\n"
    "  --after MS          when to take the screenshot or end a headless run, in the\n"
    "                      run's own time (default 500)\n"
    "  --scene NAME        go to that scene after the start (an Overlay. name: that\n"
    "                      overlay over an empty scene)\n"
    "  --params JSON       params (a JSON object) for --scene\n"
    "  --self-check        start the self-check mode (headless: run until the launch ends)\n"
    "  --help              show this text\n";

// Virtual time a headless self-check launch may take (a waiting check fails after 10 s).
constexpr double kSelfCheckLimitMs = 10 * 60 * 1000;

// The options as parse() leaves them. An empty string means the option was not given, and main
// tests for that instead of keeping separate flags.
struct Cli {
    std::string dataDir, settingsFile, platform = "android", screenshot, scene;
    bool simulator = false, headless = false, selfCheck = false, help = false;
    double afterMs = 500;
    engine::Value params;
};

// Thrown by parse() and caught in main, which prints the message through usage() and exits with 2.
struct UsageError {
    std::string message;
};

// Reads a whole string as a finite number of milliseconds, zero or more. "1e3" gives 1000, while
// "10ms" is refused because strtod stops at the "m". An empty string needs its own test, since
// strtod would stop at once on the terminating zero and pass it as 0.
std::optional<double> parseMs(const std::string& s) {
    if (s.empty()) return std::nullopt;
    // strtod sets errno on a range error but does not clear it on success, so an old value would
    // refuse a good number.
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    if (errno != 0 || *end != '\0' || !std::isfinite(v) || v < 0) return std::nullopt;
    return v;
}

// Reads the arguments from left to right, so a repeated option keeps its last value. A mistake
// anywhere throws UsageError, even when --help is also given.
Cli parse(const std::vector<std::string>& args) {
    Cli c;
    bool paramsGiven = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Takes the argument after the current option and moves i onto it, so the loop does not
        // read the value as an option of its own.
        auto value = [&]() -> std::string {
            // A following word that starts with "--" counts as a missing value: "--data
            // --headless" is an error and not a folder named "--headless". A single dash passes,
            // so "--after -5" gets as far as parseMs, which refuses it.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) throw UsageError{a + " needs a value"};
            return args[++i];
        };
        if (a == "--data") c.dataDir = value();
        else if (a == "--settings") c.settingsFile = value();
        else if (a == "--platform") {
            c.platform = value();
            if (c.platform != "android" && c.platform != "ios")
                throw UsageError{"--platform must be android or ios, not \"" + c.platform + "\""};
        } else if (a == "--simulator") c.simulator = true;
        else if (a == "--headless") c.headless = true;
        else if (a == "--screenshot") c.screenshot = value();
        else if (a == "--after") {
            std::string v = value();
            auto ms = parseMs(v);
            if (!ms) throw UsageError{"--after needs a number of milliseconds, not \"" + v + "\""};
            c.afterMs = *ms;
        } else if (a == "--scene") c.scene = value();
        else if (a == "--params") {
            std::string v = value();
            auto parsed = engine::Value::parse(v);
            // Valid JSON of another kind, such as a list or a number, is refused too.
            if (!parsed || !parsed->isObject()) throw UsageError{"--params needs a JSON object"};
            c.params = *parsed;
            paramsGiven = true;
        } else if (a == "--self-check") c.selfCheck = true;
        else if (a == "--help" || a == "-h") c.help = true;
        else throw UsageError{"unknown option \"" + a + "\""};
    }
    // Checks that involve several options wait until the loop is over, so --params may stand
    // before --scene.
    if (paramsGiven && c.scene.empty()) throw UsageError{"--params goes with --scene"};
    if (!c.settingsFile.empty()) {
        std::error_code ec;
        // The overload with an error code does not throw on a file system error. main catches
        // nothing but UsageError, so an exception from here would end the program without a
        // message.
        if (!std::filesystem::is_regular_file(c.settingsFile, ec))
            throw UsageError{"--settings: no such file \"" + c.settingsFile + "\""};
    }
    return c;
}

// Returns 2 so that main can pass it on as the exit code; failures of a run that was started
// correctly give 1.
int usage(const std::string& message) {
    std::fprintf(stderr, "tarvel: %s\n%s", message.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Cli cli;
    try {
        cli = parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& e) {
        return usage(e.message);
    }
    if (cli.help) {
        std::fputs(kUsage, stdout);
        return 0;
    }

    // The runtime learns here whether it is headless, before the device, the scenes or the app are
    // set up on it.
    engine::Runtime::reset(cli.headless);
    // Each run draws its own "random" words and offers; only tests keep a fixed seed.
    engine::data::seedDefaultRandomFromClock();
    if (!cli.dataDir.empty()) {
        std::error_code ec;
        // The result of the creation is not looked at: the test on the next line decides, and it
        // also accepts a folder that was there before.
        std::filesystem::create_directories(cli.dataDir, ec);
        if (!std::filesystem::is_directory(cli.dataDir, ec)) return usage("--data: cannot use \"" + cli.dataDir + "\"");
        engine::system::setDataRoot(cli.dataDir);
    } else if (cli.selfCheck) {
        // The checks write sample puzzles and change options: never in the player's own folder.
        engine::system::setDataRoot(engine::system::dataRoot() + "-self-check");
    }
    auto device = engine::system::defaultDevice(cli.platform, cli.simulator);
    auto& screen = engine::display::screen();
    screen.safeTop = device.safeArea.top;
    screen.safeLeft = device.safeArea.left;
    screen.safeBottom = device.safeArea.bottom;
    screen.safeRight = device.safeArea.right;
    engine::system::setDevice(device);
    // The settings file holds the outside parties' ids and keys; without it nothing may start.
    if (!Const::loadSettings(Const::defaultSettingsPath())) {
        std::fprintf(stderr, "tarvel: cannot start without the settings file %s\n", Const::defaultSettingsPath().c_str());
        return 1;
    }
    // Loaded after the default settings, so the player's file can override single values and need
    // not hold the full set.
    if (!cli.settingsFile.empty() && !Const::loadSettings(cli.settingsFile))
        return usage("--settings: \"" + cli.settingsFile + "\" is not a JSON object of settings");

    // A self-check run goes on in a fresh launch of the program with the same arguments.
    Libs::TestLib::Manager::setCommandLine(std::vector<std::string>(argv, argv + argc));

    engine::testing::registerDemoScene();
    app::registerScenes();
    // What the phone draws over the app: alerts, text fields, a shown video.
    engine::widget::installNativeViews();
    if (!cli.scene.empty()) {
        // This can be checked no earlier than here, because the scene names are known only after
        // the two registrations above.
        if (!engine::scene::isRegistered(cli.scene)) {
            std::string names;
            for (const auto& n : engine::scene::registeredScenes()) names += "\n  " + n;
            return usage("--scene: no scene named \"" + cli.scene + "\"; the scenes of this build:" + names);
        }
        // The scene is not opened directly. It is left with dataLoading before app::main begins,
        // to be the scene that follows the start-up.
        Overlay::dataLoading::setEndScene(cli.scene, cli.params);
    }
    // A headless run has no dialog on screen to look at: it prints each alert.
    if (cli.headless) engine::native::setAlertEcho(true);
    app::main(engine::Value(), cli.selfCheck);

    auto& rt = engine::runtime();
    // Writes the stage to the --screenshot file and reports failure with false. It holds
    // references to locals of main, which stay alive while the timer of the windowed run may call
    // it, because runWindow returns before main does.
    auto shoot = [&] {
        if (!engine::render::renderToPng(cli.screenshot, screen.pixelWidth, screen.pixelHeight)) {
            std::fprintf(stderr, "tarvel: cannot write %s\n", cli.screenshot.c_str());
            return false;
        }
        return true;
    };
    // Self-check mode can come from the command line, from the settings or from the test manager,
    // so later tests use this value and not cli.selfCheck.
    const bool selfCheck = cli.selfCheck || Const::RUN_TESTS || Libs::TestLib::Manager::isNeedRunTests();
    // With --screenshot a self-check run takes the ordinary headless path below, which stops after
    // --after milliseconds and takes the picture.
    if (cli.headless && selfCheck && cli.screenshot.empty()) {
        // A self-check launch ends by re-executing the program for the next
        // check or by finishing the run; the limit only catches a hung check.
        rt.runUntil([&] { return rt.exitRequested(); }, kSelfCheckLimitMs);
        if (rt.exitRequested()) return rt.exitCode();
        std::fprintf(stderr, "tarvel: the self-check launch did not end within %.0f s\n", kSelfCheckLimitMs / 1000);
        return 1;
    }
    if (cli.headless) {
        // As in the window: start before the first frame, exit once at the end.
        rt.dispatchSystem("applicationStart");
        rt.runFor(cli.afterMs);
        // An exit the app asked for itself ends the run with the app's own code, before any
        // screenshot or start-up report.
        if (rt.exitRequested()) {
            rt.dispatchSystem("applicationExit");
            return rt.exitCode();
        }
        // From here on failures are gathered and not returned at once, so one run can report a
        // failed screenshot and a failed start-up together.
        int code = 0;
        if (!cli.screenshot.empty() && !shoot()) code = 1;
        // The start-up steps are judged in ordinary runs alone; a self-check run skips these
        // reports.
        if (!selfCheck) {
            for (const auto& step : LoadManager::timedOutSteps())
                std::fprintf(stderr, "tarvel: the start-up step %s timed out\n", step.c_str());
            // Tested before isFinished so that a start-up that gave up is told apart from one that
            // merely needed more time than --after allowed.
            if (LoadManager::isStopped()) {
                std::fprintf(stderr, "tarvel: the start-up stopped at step %d of %zu\n", LoadManager::currentStep(),
                             LoadManager::stepCount());
                code = 1;
            } else if (!LoadManager::isFinished()) {
                std::fprintf(stderr, "tarvel: the start-up had not ended at %.0f ms (step %d of %zu)\n", cli.afterMs,
                             LoadManager::currentStep(), LoadManager::stepCount());
                code = 1;
            }
            if (!LoadManager::timedOutSteps().empty()) code = 1;
        }
        rt.dispatchSystem("applicationExit");
        // Read after applicationExit has been dispatched, so an error raised while the app closes
        // also makes the run fail.
        if (!rt.unprocessedErrors().empty()) code = 1;
        return code;
    }
    if (!cli.screenshot.empty()) {
        // In the window the picture is taken from a timer inside the running loop, and the exit
        // code tells whether the file was written.
        rt.performWithDelay(cli.afterMs, [&](const engine::TimerEvent&) { rt.requestExit(shoot() ? 0 : 1); });
    }
    engine::render::WindowOptions window;
    window.refuseDriversWithoutWindow = true;
    return engine::render::runWindow(window);
}
