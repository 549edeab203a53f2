/*
 * Passes unhandled errors to the configured log sender and then tells the player with a native
 * alert. init stores the callbacks and registers the listener; the listener calls sendError first
 * and showCrashAlert second, and on Android a button can lead on to mailReport. These steps share
 * one State, held as a runtime service. Each stage catches its own exceptions, so a failure in one
 * does not stop the next.
 */
#include "Libs/Crashlogs/v2/CrashLog.h"

#include <cstdio>
#include <memory>

#include "Libs/TestLib/Manager.h"
#include "Model/Settings/ConfigManager.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"
#include "engine/native/Native.h"
#include "engine/system/Device.h"
#include "engine/system/Paths.h"

namespace CrashLog {
namespace {

constexpr const char* kScreenshotName = "screenshot_debug.png";

// A listenerId or alert of 0 means none. The destructor unregisters the listener, so no callback
// stays registered after the state it relies on is gone.
struct State {
    Options options;
    bool initialised = false;
    int listenerId = 0;
    engine::native::AlertId alert = 0;  // the crash alert on screen, if any
    ~State() {
        if (listenerId) engine::runtime().removeUnhandledErrorListener(listenerId);
    }
};
State& state() { return engine::runtime().service<State>(); }

std::string supportMail() { return Const::setting("SUPPORT_MAIL").asText(); }

// Skips empty text, which is how toValue leaves unfilled fields out of the document.
void put(engine::Value& v, const char* key, const std::string& text) {
    if (!text.empty()) v[key] = text;
}

// The stored id alone does not prove that the alert is still up, so it is looked up among the
// pending alerts; an id that is no longer listed counts as gone and a new alert may open.
bool alertOnScreen() {
    auto id = state().alert;
    if (!id) return false;
    for (const auto& a : engine::native::pendingAlerts())
        if (a.id == id) return true;
    return false;
}

// Works in two steps: the screen and device details are captured at once, and the mail is put
// together 100 ms later. A failed capture leaves shot null, and the mail then goes out without a
// picture.
void mailReport() {
    using namespace engine;
    std::shared_ptr<display::ImageObject> shot;
    try {
        display::CaptureOptions co;
        co.isFullResolution = true;
        shot = display::captureScreen(co);
        if (shot) {
            shot->x = config::contentWidth / 2.0;
            shot->y = config::contentHeight / 2.0;
        }
    } catch (...) {
        shot = nullptr;
    }
    const auto& dev = system::device();
    std::string body = "debug info\n\nappName: " + dev.displayName + "\nappVersionString: " + dev.appVersionString +
                       "\nplatform: " + dev.platform;
    // The closure shares ownership of the image, which keeps it alive until the timer fires, and
    // holds its own copy of the body text.
    runtime().performWithDelay(100, [shot, body](const TimerEvent&) {
        try {
            native::MailRequest mail;
            std::string to = supportMail();
            if (!to.empty()) mail.to.push_back(to);
            const auto& d = system::device();
            mail.subject = (d.displayName.empty() ? std::string("Zadezavuz") : d.displayName) + " – отчёт об ошибке";
            mail.body = body;
            if (shot) {
                display::SaveOptions so;
                so.filename = kScreenshotName;
                so.baseDir = system::BaseDir::Temporary;
                so.isFullResolution = true;
                // The attachment is added only when the save succeeded, under the same file name
                // and folder as the saved picture. The display object is then removed, since the
                // mail refers to the file.
                if (display::save(*shot, so)) mail.attachments.push_back({kScreenshotName, "Temporary", "image/png"});
                shot->removeSelf();
            }
            native::showMailPopup(std::move(mail));
        } catch (...) {
        }
    });
}

// The platform decides the buttons: three on Android, one on iOS. On any other platform the
// function returns without an alert.
void showCrashAlert() {
    const std::string& platform = engine::system::device().platform;
    std::vector<std::string> buttons;
    if (platform == "android")
        buttons = {"Продолжить", "Помочь исправить", "Закрыть"};
    else if (platform == "ios")
        buttons = {"Продолжить"};
    else
        return;
    // During a burst of errors just one alert is up at a time. The later errors are still
    // reported, because the listener calls sendError before this function.
    if (alertOnScreen()) return;
    state().alert = engine::native::showAlert(
        "Упс ... ошибка :(", alertMessage(), buttons, [](const engine::native::AlertEvent& e) {
            try {
                // Cleared before the action is looked at, so the next error can open an alert
                // however this one was closed.
                state().alert = 0;
                if (e.action != "clicked" || engine::system::device().platform != "android") return;
                // Button indexes count from 1 in the order of the list: 2 mails a report and 3
                // exits. Index 1 needs no branch, as continuing means doing nothing.
                if (e.index == 2) mailReport();
                if (e.index == 3) engine::native::requestExit();
            } catch (...) {
            }
        });
}

}  // namespace

engine::Value CrashReport::toValue() const {
    engine::Value v = engine::Value::object();
    put(v, "appName", appName);
    put(v, "appVersionString", appVersionString);
    put(v, "architectureInfo", architectureInfo);
    put(v, "build", build);
    put(v, "bundleId", bundleId);
    put(v, "model", model);
    put(v, "platform", platform);
    put(v, "platformVersion", platformVersion);
    put(v, "eventLogs", eventLogs);
    put(v, "errorMessage", errorMessage);
    put(v, "stackTrace", stackTrace);
    return v;
}

// A player without a usable id gets a placeholder, so the User line is never blank on the
// screenshot.
std::string alertMessage() {
    const engine::Value& id = user().get("id");
    std::string who = ConfigManager::canonicalId(id);
    if (who.empty()) who = "<отсутствует>";
    return "Что-то пошло не так.\n\nПришлите, пожалуйста, скриншот этого экрана на " + supportMail() +
           ", чтобы мы исправили ошибку.\n\nVersion: " + engine::system::device().appVersionString + "\nUser: " + who;
}

void init(Options options) {
    State& s = state();
    s.options = std::move(options);
    s.initialised = true;
    // The old listener goes before the new one is added; with both registered, one error would be
    // reported twice.
    if (s.listenerId) engine::runtime().removeUnhandledErrorListener(s.listenerId);
    s.listenerId = engine::runtime().addUnhandledErrorListener([](const engine::UnhandledError& e) {
        // A failing self-check goes to its report; it must not leave as a crash report.
        if (Libs::TestLib::Manager::get().isRunning()) return false;
        // Reporting and alerting have separate try blocks, so a throw while reporting still lets
        // the player see the alert. The listener answers true even if both fail.
        try {
            sendError(e.message, e.stackTrace);
        } catch (...) {
        }
        try {
            showCrashAlert();
        } catch (...) {
        }
        return true;
    });
}

// Drops only the listener. The options and the initialised flag stay, so a direct sendError call
// still reaches the sender afterwards.
void dispose() {
    State& s = state();
    if (s.listenerId) engine::runtime().removeUnhandledErrorListener(s.listenerId);
    s.listenerId = 0;
}

// The simulator check comes first, so the answer there is false even before init. An empty result
// says nothing about delivery: it is the same after a push, a missing sender or an exception.
std::optional<bool> sendError(const std::string& errorMessage, const std::string& stackTrace) {
    try {
        const auto& dev = engine::system::device();
        if (dev.isSimulator()) return false;
        State& s = state();
        if (!s.initialised || !s.options.logSender) return std::nullopt;
        CrashReport r;
        r.appName = dev.displayName;
        r.appVersionString = dev.appVersionString;
        r.architectureInfo = dev.architectureInfo;
        r.build = dev.buildId;
        r.bundleId = dev.packageId;
        r.model = dev.model;
        r.platform = dev.platform;
        r.platformVersion = dev.platformVersion;
        try {
            if (s.options.sessionLog) r.eventLogs = s.options.sessionLog();
        } catch (...) {
            // If rendering the journal throws, an empty JSON array takes its place and the rest of
            // the report still goes out. Without a sessionLog callback the field stays empty.
            r.eventLogs = "[]";
        }
        r.errorMessage = errorMessage;
        r.stackTrace = stackTrace;
        // The report is a local passed by reference, so a sender that finishes its work later must
        // take a copy.
        s.options.logSender(r);
    } catch (...) {
    }
    return std::nullopt;
}

}  // namespace CrashLog
