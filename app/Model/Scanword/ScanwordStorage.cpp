/*
 * Reads and writes puzzle progress in the scanword table of the catalogue database. Reads use
 * query or the helpers over it, which turn a missing row into null, zero or a fallback, while
 * writes go through update, which reports an engine::Error without passing it on. query calls
 * install first, so the closing of the database at exit is arranged before a statement runs. In
 * percent, NULL marks a puzzle not yet opened, 0 an opened one, values between 0 and 100 a begun
 * one and 100 a complete one.
 */
#include "Model/Scanword/ScanwordStorage.h"

#include <iostream>
#include <string_view>

#include "SQLiteHelper.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"

namespace ScanwordStorage {
namespace {

using engine::Array;
using engine::Value;

// The catalogue outlives every screen; it is closed only when the app exits.
struct ExitListener {
    // install requests this type as a runtime service, so the listener is added when that service
    // is created.
    ExitListener() {
        engine::runtime().addSystemListener([](const engine::SystemEvent& e) {
            if (e.type != "applicationExit") return;
            SQLiteHelper::Database& db = catalog();
            if (db.isOpen()) db.close();
        });
    }
};

// Values travel in params and fill the "?" marks in order, so each caller's list must follow the
// order of its SQL text.
Array query(std::string_view sql, const Array& params = {}) {
    install();
    return SQLiteHelper::execQuery(catalog(), sql, params);
}

// Held as a runtime service, so the flag outlasts a single call.
struct WriteFailure {
    bool told = false;
};

// A failed progress write (a full disk, a read-only data root) leaves the
// game going; the player is told once per run that progress is not kept.
void update(std::string_view sql, const Array& params) {
    try {
        query(sql, params);
    } catch (const engine::Error& e) {
        std::cerr << "ScanwordStorage: " << e.what() << "\n";
        WriteFailure& f = engine::runtime().service<WriteFailure>();
        // The error has already gone to stderr by now; only the alert is limited to the first
        // failure.
        if (f.told) return;
        f.told = true;
        engine::native::showAlert("Ошибка", "Не удалось сохранить прогресс", {"Ок"});
    }
}

Value firstRow(std::string_view sql, const Array& params = {}) {
    Array rows = query(sql, params);
    return rows.empty() ? Value() : rows.front();
}

// Zero can mean a missing row as well as a stored zero, so a caller cannot tell the two apart.
int64_t firstInt(std::string_view sql, std::string_view column, const Array& params = {}) {
    return firstRow(sql, params).get(column).asInt(0);
}

// A value that is neither text nor null is converted, so a name stored as the number 7 comes back
// as "7".
std::string firstText(std::string_view sql, std::string_view column, std::string fallback, const Array& params) {
    Value v = firstRow(sql, params).get(column);
    if (v.isText()) return v.asText();
    if (v.isNull()) return fallback;
    return v.toString();
}

}  // namespace

void install() { engine::runtime().service<ExitListener>(); }

void setScanwordStatusOpen(int64_t id) { update("UPDATE scanword SET percent = 0 WHERE id = ?", {id}); }

void setScanwordStatusOpenIfNew(int64_t id) {
    update("UPDATE scanword SET percent = 0 WHERE id = ? AND percent IS NULL", {id});
}

// A puzzle that turns complete waits for upload, also when its last word
// was the only one solved in this visit.
void setScanwordStatusComplete(int64_t id) {
    // SQLite evaluates both assignments against the old row, so the CASE still sees the earlier
    // percent: a puzzle at 60 gets is_sync 0, one already at 100 keeps its mark. IS also gives a
    // plain false for NULL.
    update("UPDATE scanword SET is_sync = CASE WHEN percent IS 100 THEN is_sync ELSE 0 END, percent = 100"
           " WHERE id = ?",
           {id});
}

void setSolvingStart(int64_t id) {
    // The zero test keeps the first start time when a puzzle is entered again.
    update("UPDATE scanword SET solving_start = ? WHERE id = ? AND solving_start = 0",
           {engine::runtime().epochSeconds(), id});
}

void setMark(int64_t id, double mark) { update("UPDATE scanword SET mark = ? WHERE id = ?", {mark, id}); }

bool isCompletedScanword(int64_t id) {
    Value p = firstRow("SELECT percent FROM scanword WHERE id = ?", {id}).get("percent");
    return p.isNumber() && p.asNumber() == 100;
}

int64_t getSolvingTime(int64_t id) {
    return firstInt("SELECT solving_time FROM scanword WHERE id = ?", "solving_time", {id});
}

int64_t getBestSolvingTime() {
    // MIN over no rows yields one row holding NULL, so with nothing completed the answer is 0.
    return firstInt("SELECT MIN(solving_time) AS best FROM scanword WHERE percent >= 100", "best");
}

int64_t getSolvingStartTime(int64_t id) {
    return firstInt("SELECT solving_start FROM scanword WHERE id = ?", "solving_start", {id});
}

std::string getScanwordName(int64_t id) {
    return firstText("SELECT name FROM scanword WHERE id = ?", "name", "unknown", {id});
}

std::string getScanwordPath(int64_t id) {
    return firstText("SELECT path FROM scanword WHERE id = ?", "path", "", {id});
}

Array getScanwordPathAll() { return query("SELECT path FROM scanword"); }

void saveWords(int64_t id, const std::string& json) {
    // This is the list that SaveManager::lockSolved decodes; a change to it also puts the puzzle
    // back in line for upload.
    update("UPDATE scanword SET words_ids = ?, is_sync = 0 WHERE id = ?", {json, id});
}

void saveSolvingTime(int64_t id, int64_t seconds) {
    update("UPDATE scanword SET solving_time = ? WHERE id = ?", {seconds, id});
}

void setPercentComplete(int64_t id, int64_t value) {
    update("UPDATE scanword SET percent = ? WHERE id = ?", {value, id});
}

int64_t getPercentComplete(int64_t id) {
    return firstInt("SELECT percent FROM scanword WHERE id = ?", "percent", {id});
}

void trySetStatusFromOpenNewToBegan(int64_t id) {
    // NULL = 0 is not true in SQL, hence the separate test. A puzzle already at 40 keeps its
    // percent.
    update("UPDATE scanword SET percent = 1 WHERE id = ? AND (percent = 0 OR percent IS NULL)", {id});
}

Value getBestSolvingTimeScanword() {
    return firstRow(
        "SELECT * FROM scanword WHERE percent >= 100 AND solving_time > 0"
        " ORDER BY CAST(solving_time AS INTEGER) ASC LIMIT 1");
}

int64_t getCountCompletedScanwords() {
    return firstInt("SELECT COUNT(*) AS cnt FROM scanword WHERE percent >= 100", "cnt");
}

int64_t getCountBeganScanwords() {
    // Both bounds are strict, so puzzles merely opened and completed ones are excluded, as are
    // NULL rows, for which the comparison is not true.
    return firstInt("SELECT COUNT(*) AS cnt FROM scanword WHERE percent > 0 AND percent < 100", "cnt");
}

Array getSeriesList() { return query("SELECT * FROM series ORDER BY id ASC"); }

Value getScanwordDataByScanwordPath(const std::string& path) {
    // An unknown path gives a null value, which SaveManager::storageRowByPath turns into an empty
    // optional.
    return firstRow("SELECT * FROM scanword WHERE path = ?", {path});
}

Value getScanwordDataById(int64_t id) { return firstRow("SELECT * FROM scanword WHERE id = ?", {id}); }

// Queues every puzzle with progress for upload at once; those at 0 or NULL are untouched.
void setNotSyncStatus() { update("UPDATE scanword SET is_sync = 0 WHERE percent > 0", {}); }

int64_t getCountCommentsInDb() {
    return firstInt("SELECT COUNT(*) AS cnt FROM scanword WHERE comments_count IS NOT NULL", "cnt");
}

int64_t getCountMarksInDb() {
    return firstInt("SELECT COUNT(*) AS cnt FROM scanword WHERE mark IS NOT NULL", "cnt");
}

}  // namespace ScanwordStorage
