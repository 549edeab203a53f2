#pragma once
// Crash reports: after init every unhandled error becomes a CrashReport handed
// to the log sender, followed by the crash alert, and the app goes on. Any
// module may report an error it caught itself with sendError. Nothing here ever
// throws: telemetry must not stop the app.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Value.h"

namespace CrashLog {

struct CrashReport {
    std::string appName;
    std::string appVersionString;
    std::string architectureInfo;
    std::string build;
    std::string bundleId;
    std::string model;
    std::string platform;
    std::string platformVersion;
    std::string eventLogs;  // the journal as JSON text
    std::string errorMessage;
    std::string stackTrace;

    // The document: one flat object, empty fields left out.
    engine::Value toValue() const;
};

struct Options {
    std::function<void(const CrashReport&)> logSender;  // push of the sender
    std::function<std::string()> sessionLog;            // getJsonLogs of the journal
};

// Stores both and listens for unhandled errors for the rest of the run (a
// second init replaces the first listener).
void init(Options options);
void dispose();

// Builds and pushes one report. False in the simulator (nothing sent); no
// value otherwise, also before init, when nothing is sent either.
std::optional<bool> sendError(const std::string& errorMessage, const std::string& stackTrace);

// The crash alert's message for the current player.
std::string alertMessage();

}  // namespace CrashLog
