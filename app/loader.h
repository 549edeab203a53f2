#pragma once
// Provisioning of the player's catalogue "catalog.db" before the feed opens.
// First start: the archive "catalog.zip" is fetched from the content server,
// its one entry "catalog.db" checked and moved into the documents directory.
// Later starts: the server's "version" is compared with the player's code and
// a newer catalogue is fetched into the temporary directory and merged into
// the player's, keeping the progress. Either way the catalogue is left open in
// catalog(), with the app's progress columns added and their NULLs filled.
//
// Every road calls the completion handler once, with {timeLoad} (ms from the
// start of the archive's download to the end of its extraction) when an
// archive was extracted, else an empty object, except when the player's
// catalogue turns out unreadable: the integrity alert then holds the start
// until the player answers it, and the app exits.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Value.h"
#include "engine/system/Paths.h"

namespace loader {

using Completion = std::function<void(const engine::Value& record)>;

// The version check; falls through to getDataBase(Temporary) when the server
// has a newer catalogue.
void getVersion(Completion onComplete);
// Downloads and extracts the archive into dir (Documents when none), then
// opens, merges and recounts.
void getDataBase(std::optional<engine::system::BaseDir> dir, Completion onComplete);

// Removes the staging folders a killed catalogue extraction left; the app
// runs it at start.
void removeLeftovers();

// "Ошибка загрузки" / "Не удалось найти базу данных. ...", shown at most once
// per run; any answer exits the app. When the documents folder cannot be
// written at all, the message says that instead (kUnwritableFolderText).
void showMissingCatalogAlert();
inline constexpr const char* kUnwritableFolderText =
    "Не удаётся записать файлы в папку приложения.\nПроверьте свободное место и права доступа и перезапустите "
    "приложение.";

// Where the step's reports go, one set per runtime. Left empty, crash reports
// go to CrashLog::sendError and the load time to Composite::timeLoadDb; the
// "app_start" record of the server hint log goes nowhere until it is set.
struct Hooks {
    std::function<void(const std::string& message, const std::string& stackTrace)> sendError;
    std::function<void(double ms)> timeLoadDb;
    std::function<void(const std::string& type, const engine::Value& extras)> logHints;
};
Hooks& hooks();

// Timeouts of the two downloads, in ms.
inline constexpr int kVersionTimeoutMs = 5000;
inline constexpr int kArchiveTimeoutMs = 60000;
// The largest catalogue unpacked from "catalog.zip" (a real one is a few MB).
inline constexpr uint64_t kCatalogUnpackedLimit = 64ull << 20;
// The "version" file holds one number: a longer download is refused and only
// its first bytes are read.
inline constexpr int64_t kVersionDownloadLimit = 64 << 10;
inline constexpr size_t kVersionReadLimit = 64;

}  // namespace loader
