/*
 * Moves an issue's archive from the server into the documents folder and keeps the catalogue rows
 * in step. Unit::download() looks up the puzzle's row, startTransfer() fetches the archive,
 * onEvent() follows the transfer, and unpack() checks the entries and extracts them in the
 * background. A generation number ties each callback to the transfer that started it: whatever
 * cancels or restarts a transfer raises it, and late callbacks see that they are stale. Callbacks
 * hold the Impl weakly, so a Unit can go at any moment.
 */
#include "Model/Series/SeriesDownload.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/FileSystem.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Zip.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "func.h"

namespace SeriesDownload {

using engine::Value;
using engine::system::BaseDir;
using Presenter::Home::ScanwordItemPtr;

namespace {

// Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is returned.
std::string lastSegment(const std::string& s) { return s.substr(s.find_last_of('/') + 1); }

std::string firstSegment(const std::string& path) {
    auto slash = path.find('/');
    return slash == std::string::npos ? path : path.substr(0, slash);
}

// Matches by last segment at any depth, so "12/5/save" counts as progress as well as "12/save".
bool isProgressFile(const std::string& entry) {
    const std::string last = lastSegment(entry);
    return last == "save_v2" || last == "save";
}

// Why the archive may not be unpacked into the folders; "" when it may.
// The sizes are the engine's to bound (extraction limits).
std::string refusal(const std::vector<engine::data::ZipEntry>& entries, const std::set<std::string>& folders,
                    std::vector<std::string>& take) {
    // With folders {"12"}, "12/5/data.json" is taken, "13/data.json" is refused, and so is a plain
    // file named "12", which would stand where the folder belongs. One bad entry refuses the whole
    // archive, while progress files are merely left out of take.
    for (const auto& e : entries) {
        if (e.isSymlink) return "symlink entry " + e.name;
        std::string name = e.name;
        // A directory entry ends in a slash; it is dropped so that the path check and the name ==
        // top test see the bare name.
        if (e.isDirectory && !name.empty() && name.back() == '/') name.pop_back();
        if (!engine::system::isSafeRelativePath(name)) return "unsafe entry " + e.name;
        const std::string top = firstSegment(name);
        if (!folders.count(top) || (name == top && !e.isDirectory)) return "entry outside the issue's folder: " + e.name;
        if (!e.isDirectory && !isProgressFile(name)) take.push_back(e.name);
    }
    if (take.empty()) return "nothing to install";
    return "";
}

}  // namespace

// Shared ownership lets network and unpack callbacks hold a weak pointer and find out whether the
// Unit still exists.
struct Unit::Impl : std::enable_shared_from_this<Impl> {
    View view;
    Value row;
    ScanwordItemPtr item;
    // 0 means no transfer is running; isDownloading() reads just this.
    engine::net::RequestId request = 0;
    bool failed = false;
    int unpacking = 0;  // extractions under way (one closed window's may still run)
    // Raised by each start and each cancel; a callback carrying an older number is stale.
    uint64_t generation = 0;

    void startTransfer() {
        cancelTransfer();
        failed = false;
        lengthKnown = false;
        const std::string source = row.get("source").asText();
        const int64_t series = row.get("series_id").asInt();
        const std::string name = archiveName(source, series);
        engine::system::makeDir(engine::system::baseDirPath(BaseDir::Temporary), true);
        engine::net::RequestParams params;
        params.progress = true;
        std::weak_ptr<Impl> weak = weak_from_this();
        const uint64_t gen = ++generation;
        request = engine::net::download(
            Const::SERVER_PATH + source, "GET",
            [weak, gen](const engine::net::NetworkEvent& e) {
                // The lock also keeps the Impl alive to the end of the event, even if a View
                // callback destroys the Unit.
                auto self = weak.lock();
                if (self && self->generation == gen) self->onEvent(e);
            },
            params, name, BaseDir::Temporary);
    }

    void cancelTransfer() {
        if (request) engine::net::cancel(request);
        request = 0;
        // Raised even when nothing is running, so stop() during an unpack also cuts the window off
        // from its result.
        ++generation;
    }

    bool lengthKnown = false;

    // Once the length is known it stays known for the transfer, so the last event, where both byte
    // counts are equal, still gives 1. 300 of 1200 bytes gives 0.25; 500 of an estimated 500 with
    // no length seen gives 0.
    double fraction(const engine::net::NetworkEvent& e) {
        // Without an announced length (the estimate is then the bytes so far)
        // the share is unknown: the bar stays at 0.
        if (e.header("Content-Length") || e.bytesEstimated > e.bytesTransferred) lengthKnown = true;
        if (!lengthKnown || e.bytesEstimated <= 0) return 0;
        const double f = static_cast<double>(e.bytesTransferred) / static_cast<double>(e.bytesEstimated);
        return std::isnan(f) ? 0 : std::clamp(f, 0.0, 1.0);
    }

    void onEvent(const engine::net::NetworkEvent& e) {
        if (failed) return;
        // A status of 0 or less is not taken as a failure; any positive one other than 200 is.
        if (e.isError || (e.status > 0 && e.status != 200)) {
            // Shown once; the transfer goes, so nothing of it is unpacked.
            failed = true;
            cancelTransfer();
            if (view.showDownloadProgressError) view.showDownloadProgressError();
            return;
        }
        if (e.phase == "began") {
            if (view.setDownloadProgress) view.setDownloadProgress(0);
        } else if (e.phase == "progress") {
            if (view.setDownloadProgress) view.setDownloadProgress(fraction(e));
        } else if (e.phase == "ended") {
            // Cleared without cancelTransfer(), so the generation stays and the unpack below still
            // belongs to this window.
            request = 0;
            if (view.setDownloadProgress) view.setDownloadProgress(1);
            unpack(engine::system::pathForFile(e.filename, e.baseDirectory));
        }
    }

    void unpack(const std::string& archive) {
        const int64_t series = row.get("series_id").asInt();
        const std::string docs = engine::system::baseDirPath(BaseDir::Documents);
        // The archive serves the whole issue, so the allowed folders come from all its puzzles:
        // path "12/5" allows "12". One empty or unconfined path refuses the archive. With no rows
        // the set is empty and no entry can pass.
        std::set<std::string> folders;
        bool unsafeFolder = false;
        for (const Value& r : SQLiteHelper::execQuery(catalog(), "SELECT path FROM scanword WHERE series_id = ?",
                                                      {series})) {
            const std::string top = firstSegment(r.get("path").asText());
            if (top.empty() || !engine::system::confineFolder(docs, top)) {
                unsafeFolder = true;
                continue;
            }
            folders.insert(top);
        }
        std::string error;
        auto entries = engine::data::listEntries(archive, &error);
        std::vector<std::string> take;
        std::string why = unsafeFolder ? "an issue folder outside the documents" : "";
        // The order matters: entries is dereferenced only after the listing is known to have
        // succeeded.
        if (why.empty()) why = !entries ? "unreadable archive: " + error : "";
        if (why.empty()) why = refusal(*entries, folders, take);
        std::weak_ptr<Impl> weak = weak_from_this();
        if (!why.empty()) {
            SessionLog::sysyemEvent(Value::object({{"name", "issueArchiveRefused"}, {"series_id", series},
                                                   {"reason", why}}));
            if (view.showErrorUnzip) view.showErrorUnzip();
            return;
        }
        ++unpacking;
        engine::data::ExtractOptions options;
        // Limits the extraction to the checked list, which keeps the player's progress files out
        // of it.
        options.only = take;
        options.sync = true;
        // A puzzle counts as downloaded once its "data.json" is there: it
        // comes last, so a kill on the way leaves it to be downloaded again.
        options.placeLast = "data.json";
        // The rows change when the whole archive is in place, even if the
        // window or the unit is gone by then. How it ended reaches only the
        // window that started it: one closed since, or opened for another
        // download (the generation moved on), or the unit gone, hears nothing.
        View v = view;
        const uint64_t gen = generation;
        engine::data::extractAsync(archive, docs, options, [weak, v, gen, series, archive](const engine::data::ExtractResult& r) {
            auto self = weak.lock();
            // Lowered before any return, on success and failure alike; otherwise isUnpacking()
            // would stay true.
            if (self) --self->unpacking;
            const bool ownWindow = self && self->generation == gen;
            if (!r.ok) {
                SessionLog::sysyemEvent(Value::object({{"name", "issueUnpackFailed"}, {"series_id", series},
                                                       {"reason", r.error}}));
                if (ownWindow && v.showErrorUnzip) v.showErrorUnzip();
                return;
            }
            // Clears the mark set by remove() on every puzzle of the issue, since all of them were
            // unpacked. It runs before the View is told, so a screen that queries the catalogue in
            // response finds the new state.
            SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET is_deleted = 0 WHERE series_id = ?", {series});
            if (ownWindow && v.setDownloadPorgressComplete) v.setDownloadPorgressComplete();
            // Skips the ownWindow test, so it is called even after stop() or with the Unit gone.
            // What the callback captures must outlive the Unit or, as in viewOf(), be looked up at
            // each call.
            if (v.setSeriesIsDownload) v.setSeriesIsDownload(series, true);
            engine::system::removeFile(archive);
        });
    }
};

void removeLeftovers() {
    namespace sys = engine::system;
    // Half-placed puzzle files are cleared from Documents first; partial downloads are then
    // searched for at every depth of Temporary and Caches, but only at the top level of Documents.
    engine::data::removeUnpackLeftovers(sys::baseDirPath(BaseDir::Documents));
    engine::net::removePartialDownloads(sys::baseDirPath(BaseDir::Temporary), /*recursive=*/true);
    engine::net::removePartialDownloads(sys::baseDirPath(BaseDir::Caches), /*recursive=*/true);
    engine::net::removePartialDownloads(sys::baseDirPath(BaseDir::Documents), /*recursive=*/false);
}

Unit::Unit(View view) : impl_(std::make_shared<Impl>()) { impl_->view = std::move(view); }

// Only the transfer is cancelled; a running extraction finishes and still updates the rows.
Unit::~Unit() { impl_->cancelTransfer(); }

// "issues/42/pack.zip" gives "pack.zip"; a source ending in a slash has no last segment, so issue
// 42 gets "issue_42.zip".
std::string Unit::archiveName(const std::string& source, int64_t seriesId) {
    const std::string last = lastSegment(source);
    if (!last.empty() && engine::system::isSafeRelativePath(last)) return last;
    return "issue_" + std::to_string(seriesId) + ".zip";
}

void Unit::open(const ScanwordItemPtr& item) {
    if (!item) return;
    ScanwordItemPtr record = item;
    func::showOverlay(Value([record](const engine::Array&) {
        ScanwordStorage::setScanwordStatusOpenIfNew(record->getId());
        // A grid scene left from an earlier puzzle is removed before the new one is opened with
        // its own params.
        if (engine::scene::getScene(kGridScene)) engine::scene::removeScene(kGridScene);
        engine::scene::Options o;
        o.params = Value::object({{"scanword_id", record->getId()}, {"pathToScanword", record->getPath()}});
        engine::scene::gotoScene(kGridScene, o);
        return Value();
    }));
}

void Unit::download(const ScanwordItemPtr& item) {
    if (!item) return;
    // Both tables have an id column, so the puzzle's own id, name and series_id are selected again
    // under explicit aliases.
    auto rows = SQLiteHelper::execQuery(
        catalog(),
        "SELECT scanword.*, series.*, scanword.id AS id, scanword.name AS name, scanword.series_id AS series_id"
        " FROM scanword JOIN series ON scanword.series_id = series.id WHERE scanword.id = ?",
        {item->getId()});
    // When the row is gone, the earlier row and any running transfer are left as they were.
    if (rows.empty()) {
        if (impl_->view.showAlert) impl_->view.showAlert(kVanishedText);
        return;
    }
    // Kept so that retry() can start again without another query.
    impl_->row = rows.front();
    impl_->item = item;
    if (impl_->view.startDownloadProgress) impl_->view.startDownloadProgress();
    impl_->startTransfer();
}

void Unit::retry() {
    // Null until a download() has found its row, so there is nothing to repeat.
    if (impl_->row.isNull()) return;
    impl_->startTransfer();
}

void Unit::stop() { impl_->cancelTransfer(); }

void Unit::remove(const ScanwordItemPtr& item) {
    if (!item) return;
    const std::string path = item->getPath();
    const std::string docs = engine::system::baseDirPath(BaseDir::Documents);
    auto folder = engine::system::confineFolder(docs, path);
    // An empty path is refused explicitly, as it names no puzzle folder below Documents.
    if (path.empty() || !folder || !engine::system::isDirectory(*folder)) {
        SessionLog::sysyemEvent(Value::object({{"name", "deleteRefused"}, {"scanword_id", item->getId()}}));
        return;
    }
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET is_deleted = 1 WHERE id = ?", {item->getId()});
    Libs::FileSystem::deleteFolder(path, BaseDir::Documents);
    if (impl_->view.deleteScanword) impl_->view.deleteScanword(item->getId());
}

bool Unit::isDownloading() const { return impl_->request != 0; }
bool Unit::isUnpacking() const { return impl_->unpacking > 0; }

}  // namespace SeriesDownload
