/*
 * Lists zip archives and unpacks them so that a failed extraction can be taken back. An extraction
 * first plans from the entry headers, then writes each file into a staging folder, and finally
 * renames the finished files into place. One Undo object records every folder, temporary and
 * replaced file along the way, and its rollback reads those records in reverse. The asynchronous
 * form runs the same extraction on a thread per job; results cross to the loop through a
 * mutex-guarded list, and a frame phase joins the thread and posts the callback.
 */
#include "engine/data/Zip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "engine/core/Runtime.h"
#include "engine/data/SafePath.h"

namespace engine::data {
namespace {

// The text belongs to err, so it is copied into a string before zip_error_fini releases it.
std::string zipErrorText(int code) {
    zip_error_t err;
    zip_error_init_with_code(&err, code);
    std::string text = zip_error_strerror(&err);
    zip_error_fini(&err);
    return text;
}

// zip_discard closes an archive without writing anything back. A unique_ptr skips its deleter on
// null, so a failed open gives an empty Archive that callers can test.
struct ArchiveCloser {
    void operator()(zip_t* za) const { zip_discard(za); }
};
using Archive = std::unique_ptr<zip_t, ArchiveCloser>;

Archive openArchive(const std::string& path, std::string& error) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip test the archive's structure more strictly and fail the open when
    // it is inconsistent.
    zip_t* za = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) error = "cannot open archive " + path + ": " + zipErrorText(code);
    return Archive(za);
}

bool symlinkEntry(zip_t* za, zip_uint64_t index) {
    zip_uint8_t opsys = 0;
    zip_uint32_t attr = 0;
    if (zip_file_get_external_attributes(za, index, 0, &opsys, &attr) != 0) return false;
    // Unix hosts keep the file mode in the upper 16 bits of the attributes: 0xA1FF0000 shifts down
    // to octal 0120777, whose type bits 0120000 mean a symlink. Those bits hold a mode for Unix
    // entries, hence the test of opsys first.
    return opsys == ZIP_OPSYS_UNIX && ((attr >> 16) & S_IFMT) == S_IFLNK;
}

mode_t fileMode() {
    // The mask can be read only by setting it, so it is swapped for 0 and put straight back. A
    // mask of 022 gives files the mode 0644.
    mode_t m = ::umask(0);
    ::umask(m);
    return 0666 & ~m;
}

// An entry that passed the checks and is to be unpacked. size is what the archive declares;
// writeEntry holds the real data to it.
struct Planned {
    zip_uint64_t index = 0;
    std::string rel;  // without the closing "/" of a folder
    bool dir = false;
    uint64_t size = 0;
};

// The hidden folder inside the target where an extraction writes its files
// before they take their places, and keeps the files they replace until it
// is done. Whatever a killed run leaves is in such a folder.
constexpr const char* kStagingPrefix = ".unpack-";
// Up to this many files an extraction flushes each file itself.
constexpr size_t kFilesFlushedEach = 64;

// What one extraction has put on disk, so a failure can take it all back.
class Undo {
public:
    struct Placed {
        std::string path;
        std::string original;  // a hard link to the file it replaced, or empty
    };
    std::string staging;  // the staging folder, once made
    std::vector<std::string> createdDirs;
    std::vector<std::pair<std::string, std::string>> temps;  // temporary, final
    std::vector<Placed> placed;

    bool makeStaging(const std::filesystem::path& dest, std::string& error) {
        // The folder lies in the target because link and rename do not work across file systems.
        // mkdtemp overwrites the X's in this string with the name it picked.
        std::string tmpl = (dest / (std::string(kStagingPrefix) + "XXXXXX")).string();
        if (!::mkdtemp(tmpl.data())) {
            error = "cannot create a folder in " + dest.string() + ": " + std::strerror(errno);
            return false;
        }
        staging = tmpl;
        return true;
    }

    // Renames tmp over final, first keeping a file already there in the
    // staging folder, so a later failure can put it back.
    bool place(const std::string& tmp, const std::string& final, std::string& error) {
        std::string original;
        struct stat st;
        // lstat looks at a link itself, not at what it points to, so a symlink here is refused
        // like a folder. The plan made the same check, but the disk may have changed since.
        if (::lstat(final.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) {
                error = "cannot place " + final + ": something else is there";
                return false;
            }
            // Kept files are "o0", "o1" and so on, while temporaries are plain numbers, so the two
            // cannot collide in the staging folder.
            std::string name = staging + "/o" + std::to_string(placed.size());
            // A second hard link keeps the old contents without copying them, and the file stays
            // at its place until the rename replaces it in one step.
            if (::link(final.c_str(), name.c_str()) != 0) {
                error = "cannot keep " + final + ": " + std::strerror(errno);
                return false;
            }
            original = std::move(name);
        }
        if (::rename(tmp.c_str(), final.c_str()) != 0) {
            error = "cannot place " + final + ": " + std::strerror(errno);
            if (!original.empty()) ::unlink(original.c_str());
            return false;
        }
        // Recorded only after the rename succeeded: rollback deletes or replaces whatever is at a
        // recorded path.
        placed.push_back({final, original});
        return true;
    }

    // Drops the kept originals once the whole extraction is in place.
    void commit() {
        std::error_code ec;
        // rollback calls this too, once the originals have moved back out. placed stays filled, as
        // extract still reads the paths from it.
        if (!staging.empty()) std::filesystem::remove_all(staging, ec);
        staging.clear();
    }

    // Makes dir and its missing parents, remembering the ones it made.
    bool makeDirs(const std::filesystem::path& dir) {
        // Climbs from dir to the deepest part that exists, then creates downwards. With only /a
        // present, /a/b/c collects c and b, and makes b before c. If the deepest existing part is
        // a symlink the call fails, even when the link leads to a folder.
        std::vector<std::filesystem::path> missing;
        for (auto p = dir; !p.empty(); p = p.parent_path()) {
            struct stat st;
            if (::lstat(p.c_str(), &st) == 0) {
                if (!S_ISDIR(st.st_mode)) return false;
                break;
            }
            missing.push_back(p);
            // The root is its own parent, so without this test the climb would not end there; a
            // relative path ends at the empty path instead.
            if (p == p.parent_path()) break;
        }
        for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
            if (::mkdir(it->c_str(), 0777) != 0) return false;
            // Noted one by one, so when a later mkdir fails the folders already made can still be
            // removed.
            createdDirs.push_back(it->string());
        }
        return true;
    }

    // The order matters. Files go back newest first: if an archive names a file twice, the second
    // placing kept the first one's output, and only the reverse order ends at the true original.
    // The staging folder goes after that, since it holds the originals, and before the created
    // folders, since rmdir removes only empty ones, children ahead of parents.
    void rollback() {
        for (auto& [tmp, final] : temps) ::unlink(tmp.c_str());
        for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
            if (it->original.empty()) ::unlink(it->path.c_str());
            else ::rename(it->original.c_str(), it->path.c_str());
        }
        commit();
        for (auto it = createdDirs.rbegin(); it != createdDirs.rend(); ++it) ::rmdir(it->c_str());
        temps.clear();
        placed.clear();
        createdDirs.clear();
    }
};

bool cancelled(const ExtractOptions& o) { return o.cancel && o.cancel->load(); }

// Writes one entry into a temporary file beside its final place.
bool writeEntry(zip_t* za, const Planned& e, const std::filesystem::path& final, const ExtractOptions& options,
                bool syncFile, Undo& undo, std::string& error) {
    // An archive need not hold entries for its folders, so each file sees to its own parents.
    if (!undo.makeDirs(final.parent_path())) {
        error = "cannot create the folder of " + e.rel;
        return false;
    }
    // The count of temporaries serves as the name, which is unique because each file created is
    // added to temps below. The mode stays 0600 until the contents are complete.
    std::string tmp = undo.staging + "/" + std::to_string(undo.temps.size());
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
        error = "cannot create a file for " + e.rel + ": " + std::strerror(errno);
        return false;
    }
    // Registered before the first byte is written, so every failure below leaves a file that
    // rollback knows to delete.
    undo.temps.emplace_back(tmp, final.string());
    // Callers build the message, errno included, before close runs and may change errno.
    auto failWith = [&](const std::string& why) {
        ::close(fd);
        error = why;
        return false;
    };
    zip_file_t* zf = zip_fopen_index(za, e.index, 0);
    if (!zf) return failWith("cannot read entry " + e.rel + ": " + zip_strerror(za));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(zf, &zip_fclose);
    // One 64 KiB buffer per thread, reused from entry to entry, so extractions on several workers
    // do not share it.
    static thread_local std::vector<char> buf(1 << 16);
    uint64_t total = 0;
    for (;;) {
        if (cancelled(options)) return failWith("cancelled");
        zip_int64_t n = zip_fread(zf, buf.data(), buf.size());
        if (n < 0) return failWith("corrupt entry " + e.rel + ": " + zip_file_strerror(zf));
        if (n == 0) break;
        total += static_cast<uint64_t>(n);
        // Tested before the block is written, so no more than the declared size reaches the disk,
        // and the plan's total stays a true upper bound.
        if (total > e.size) return failWith("corrupt entry " + e.rel + ": longer than it declares");
        const char* p = buf.data();
        size_t left = static_cast<size_t>(n);
        while (left > 0) {
            ssize_t w = ::write(fd, p, left);
            // write may be interrupted or take only part of the block; the loop carries on from
            // where it stopped.
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) return failWith("cannot write " + e.rel + ": " + std::strerror(errno));
            p += w;
            left -= static_cast<size_t>(w);
        }
    }
    if (total != e.size) return failWith("corrupt entry " + e.rel + ": size differs");
    // fchmod ignores the umask, which is why fileMode works it in.
    if (::fchmod(fd, fileMode()) != 0) return failWith("cannot set the mode of " + e.rel);
    if (syncFile && ::fsync(fd) != 0) return failWith("cannot flush " + e.rel);
    // close can report a write error that came late. This path does not use failWith, which would
    // close the descriptor a second time.
    if (::close(fd) != 0) {
        error = "cannot write " + e.rel + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

std::optional<std::vector<ZipEntry>> listEntries(const std::string& zipPath, std::string* error) {
    std::string why;
    Archive za = openArchive(zipPath, why);
    if (!za) {
        if (error) *error = why;
        return std::nullopt;
    }
    std::vector<ZipEntry> out;
    zip_int64_t n = zip_get_num_entries(za.get(), 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        // Entries that cannot be read are left out, so a position in the result need not be the
        // entry's index in the archive.
        if (zip_stat_index(za.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0) continue;
        ZipEntry e;
        e.name = st.name ? st.name : "";
        e.size = st.size;
        e.compressedSize = st.comp_size;
        e.isDirectory = !e.name.empty() && e.name.back() == '/';
        e.isSymlink = symlinkEntry(za.get(), static_cast<zip_uint64_t>(i));
        out.push_back(std::move(e));
    }
    return out;
}

// Runs in three stages: plan, write to staging, place. Failures while planning return r directly,
// as the disk is untouched; later ones go through fail, which rolls back first.
ExtractResult extract(const std::string& zipPath, const std::string& destDir, const ExtractOptions& options) {
    ExtractResult r;
    Archive za = openArchive(zipPath, r.error);
    if (!za) return r;
    if (destDir.empty()) {
        r.error = "no target folder";
        return r;
    }
    const std::filesystem::path dest = std::filesystem::absolute(destDir).lexically_normal();

    // Check every entry before writing anything.
    std::vector<Planned> plan;
    std::vector<bool> found(options.only.size(), false);
    std::unordered_map<std::string_view, size_t> wanted;
    // The keys are views into options.only, which outlives the map. They are matched exactly
    // against e.rel, so a folder is named without its closing slash and does not bring its
    // contents along.
    for (size_t k = 0; k < options.only.size(); ++k) wanted.emplace(options.only[k], k);
    uint64_t total = 0;
    std::error_code sizeError;
    const uint64_t archiveBytes = std::filesystem::file_size(zipPath, sizeError);
    zip_int64_t n = zip_get_num_entries(za.get(), 0);
    if (n < 0 || static_cast<uint64_t>(n) > options.maxEntries) {
        r.error = "archive refused: it holds more than " + std::to_string(options.maxEntries) + " entries";
        return r;
    }
    for (zip_int64_t i = 0; i < n; ++i) {
        auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t st;
        if (zip_stat_index(za.get(), index, 0, &st) != 0 || !st.name) {
            r.error = "cannot read entry " + std::to_string(i) + " of the archive";
            return r;
        }
        Planned e;
        e.index = index;
        e.rel = st.name;
        e.size = st.size;
        e.dir = !e.rel.empty() && e.rel.back() == '/';
        // The closing slash would otherwise count as an empty last component, and parent_path
        // would return the folder itself.
        if (e.dir) e.rel.pop_back();
        // This check and the two after it come before the filter on options.only, so a refused
        // entry stops the extraction even when it was not asked for.
        if (!isSafeRelativePath(e.rel)) {
            r.error = "archive refused: unsafe entry name \"" + std::string(st.name) + "\"";
            return r;
        }
        if (symlinkEntry(za.get(), index)) {
            r.error = "archive refused: symlink entry \"" + e.rel + "\"";
            return r;
        }
        if (!confinePath(dest.string(), e.rel)) {
            r.error = "archive refused: entry \"" + e.rel + "\" leads through a symlink";
            return r;
        }
        if (!options.only.empty()) {
            auto it = wanted.find(e.rel);
            if (it == wanted.end()) continue;
            found[it->second] = true;
        }
        // What is on disk must be what the entry would become (or nothing):
        // replacing a folder or a link cannot be undone.
        struct stat onDisk;
        if (::lstat((dest / e.rel).c_str(), &onDisk) == 0 &&
            (e.dir ? !S_ISDIR(onDisk.st_mode) : !S_ISREG(onDisk.st_mode))) {
            r.error = "archive refused: entry \"" + e.rel + "\" meets " +
                      (S_ISDIR(onDisk.st_mode) ? "a folder" : "something not a file") + " on disk";
            return r;
        }
        if (!e.dir) {
            total += e.size;
            // The entry's size is tested alone because the sum can wrap: 10 plus 2^64-5 comes out
            // as 5, which would pass the test of the total.
            if (e.size > options.maxTotalBytes || total > options.maxTotalBytes) {
                r.error = "archive refused: it unpacks to more than " + std::to_string(options.maxTotalBytes) + " bytes";
                return r;
            }
        }
        plan.push_back(std::move(e));
    }
    // The division rounds down: at the default ratio of 200, a 10000-byte archive is refused at
    // 2000000 bytes but passes at 1999999. The max keeps an empty file from dividing by zero.
    if (total > archiveRatioFloorBytes && total / std::max<uint64_t>(archiveBytes, 1) >= options.maxRatio) {
        r.error = "archive refused: it unpacks to " + std::to_string(total) + " bytes from " +
                  std::to_string(archiveBytes);
        return r;
    }
    for (size_t k = 0; k < found.size(); ++k)
        if (!found[k]) {
            r.error = "entry \"" + options.only[k] + "\" not in the archive";
            return r;
        }

    // From here on the disk changes, so every failure has to go through fail.
    Undo undo;
    auto fail = [&](std::string why) {
        undo.rollback();
        r.files.clear();
        r.error = std::move(why);
        return r;
    };
    if (!undo.makeDirs(dest)) return fail("cannot create " + dest.string());
    {
        std::string why;
        if (!undo.makeStaging(dest, why)) return fail(why);
    }
    // A few files are flushed each on its own; many at once, as a flush of the
    // whole file system, which writes out whatever else is pending too.
    const size_t fileCount = static_cast<size_t>(std::count_if(plan.begin(), plan.end(), [](const Planned& p) { return !p.dir; }));
    // With sync set, 64 files get an fsync each in writeEntry; with 65 none do, and one syncfs
    // follows the loop.
    const bool syncEach = options.sync && fileCount <= kFilesFlushedEach;
    for (const auto& e : plan) {
        if (cancelled(options)) return fail("cancelled");
        std::filesystem::path final = dest / e.rel;
        if (e.dir) {
            if (!undo.makeDirs(final)) return fail("cannot create the folder " + e.rel);
            continue;
        }
        std::string why;
        if (!writeEntry(za.get(), e, final, options, syncEach, undo, why)) return fail(why);
    }
    // The files are on disk before any of them takes its place.
    if (options.sync && !syncEach) {
        // syncfs takes any descriptor on the file system to be flushed; the staging folder's
        // serves.
        int dfd = ::open(undo.staging.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        bool synced = dfd >= 0 && ::syncfs(dfd) == 0;
        if (dfd >= 0) ::close(dfd);
        if (!synced) return fail("cannot flush the files of the archive: " + std::string(std::strerror(errno)));
    }
    // Every file is complete: only now do they take their places, so a corrupt
    // entry late in the archive leaves earlier files (and what they replace)
    // alone. Files named placeLast go after all others: one that marks its
    // folder complete appears only once the rest is there, even if the run
    // is killed on the way.
    auto isLast = [&](const std::string& final) {
        // Only the last component is compared, so a file of that name in any subfolder waits too.
        return !options.placeLast.empty() && std::filesystem::path(final).filename() == options.placeLast;
    };
    // Two passes keep the archive order within each group: for a, done, b with placeLast "done"
    // the order is 0, 2, 1.
    std::vector<size_t> order;
    order.reserve(undo.temps.size());
    for (int pass = 0; pass < 2; ++pass)
        for (size_t k = 0; k < undo.temps.size(); ++k)
            if (isLast(undo.temps[k].second) == (pass == 1)) order.push_back(k);
    // Taken out of undo because a placed file no longer has a temporary; placed alone records it
    // from then on.
    std::vector<std::pair<std::string, std::string>> pending = std::move(undo.temps);
    undo.temps.clear();
    // The cancel flag is not read any more: once placing begins, it runs to the end or to an
    // error.
    for (size_t k = 0; k < order.size(); ++k) {
        const auto& [tmp, final] = pending[order[k]];
        std::string why;
        if (!undo.place(tmp, final, why)) {
            // Starts at k itself, whose temporary is still in staging, so rollback gets back
            // exactly the files not yet placed.
            for (size_t rest = k; rest < order.size(); ++rest) undo.temps.push_back(pending[order[rest]]);
            return fail(why);
        }
        if (options.afterPlace) options.afterPlace(undo.placed.size());
    }
    // After this the replaced files are gone and nothing can be rolled back, so no step that may
    // fail should follow.
    undo.commit();
    for (auto& p : undo.placed) r.files.push_back(p.path);
    r.ok = true;
    return r;
}

void removeUnpackLeftovers(const std::string& destDir) {
    std::error_code ec;
    // A missing or unreadable folder sets ec, which ends the loop before its first step.
    for (std::filesystem::directory_iterator it(destDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(kStagingPrefix, 0) != 0) continue;
        // A separate code, so that failing to remove one folder does not end the loop, which stops
        // on ec.
        std::error_code rec;
        // A running extraction's folder has the same prefix and would be removed as well, hence
        // the rule to call this first.
        if (it->is_directory(rec) && !it->is_symlink(rec)) std::filesystem::remove_all(it->path(), rec);
    }
}

namespace {

// The hand-off between extraction workers and the loop. Workers only touch
// Shared; the loop collects finished results in a frame phase.
class ZipWorkers {
public:
    // Held by shared_ptr from both sides. The mutex guards finished; cancel is atomic because
    // extract reads it between blocks without a lock.
    struct Shared {
        std::mutex mutex;
        std::condition_variable cv;
        std::vector<std::pair<uint64_t, ExtractResult>> finished;
        std::atomic<bool> cancel{false};
    };

    // Both hooks capture this, so the destructor has to remove them.
    ZipWorkers() : rt_(&runtime()), shared_(std::make_shared<Shared>()) {
        phase_ = rt_->addFramePhase(Runtime::PhaseNetwork, [this] { collect(); });
        waiter_ = rt_->addIoWaiter([this](int maxMs) { return wait(maxMs); });
    }

    // cancel is set before the joins, which would otherwise wait for whole archives to unpack.
    // Results still in finished are dropped with their callbacks.
    ~ZipWorkers() {
        shared_->cancel = true;
        for (auto& [id, job] : jobs_)
            if (job.thread.joinable()) job.thread.join();
        rt_->removeFramePhase(phase_);
        rt_->removeIoWaiter(waiter_);
    }

    void start(std::string zipPath, std::string destDir, ExtractOptions options,
               std::function<void(const ExtractResult&)> done) {
        uint64_t id = nextId_++;
        // The job is stored before its thread starts. The thread captures its own copies and
        // shared, but not this, so jobs_ stays with the loop and needs no lock.
        Job& job = jobs_[id];
        job.done = std::move(done);
        job.thread = std::thread([shared = shared_, id, zipPath = std::move(zipPath), destDir = std::move(destDir),
                                  options = std::move(options)]() mutable {
            options.cancel = &shared->cancel;
            ExtractResult r = extract(zipPath, destDir, options);
            {
                std::lock_guard<std::mutex> lock(shared->mutex);
                shared->finished.emplace_back(id, std::move(r));
            }
            shared->cv.notify_all();
        });
    }

private:
    struct Job {
        std::thread thread;
        std::function<void(const ExtractResult&)> done;
    };

    void collect() {
        std::vector<std::pair<uint64_t, ExtractResult>> finished;
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            // Swapped out under the lock, so the joins below do not hold up workers that want to
            // report.
            finished.swap(shared_->finished);
        }
        for (auto& [id, result] : finished) {
            auto it = jobs_.find(id);
            if (it == jobs_.end()) continue;
            // The worker has already stored its result, so this wait is short. It must come before
            // the erase: destroying a joinable std::thread ends the process.
            it->second.thread.join();
            auto done = std::move(it->second.done);
            jobs_.erase(it);
            // The closure owns both the callback and the result, as the job and the local list are
            // gone once collect returns.
            if (done) rt_->post([done = std::move(done), result = std::move(result)] { done(result); });
        }
    }

    // Lets runUntil wait a little in real time for a worker.
    bool wait(int maxMs) {
        // False tells the caller that no job is open. Otherwise this sleeps until a result is
        // there or the time is up, and leaves the result for collect to take.
        if (jobs_.empty()) return false;
        std::unique_lock<std::mutex> lock(shared_->mutex);
        // The predicate is tested before sleeping, so a result that came in earlier is not missed,
        // and a negative maxMs counts as 0.
        shared_->cv.wait_for(lock, std::chrono::milliseconds(std::max(0, maxMs)),
                             [this] { return !shared_->finished.empty(); });
        return true;
    }

    Runtime* rt_;
    std::shared_ptr<Shared> shared_;
    std::map<uint64_t, Job> jobs_;
    // Counts up and is not reused, so a result cannot be matched to a later job.
    uint64_t nextId_ = 1;
    int phase_ = 0;
    int waiter_ = 0;
};

}  // namespace

void extractAsync(const std::string& zipPath, const std::string& destDir, ExtractOptions options,
                  std::function<void(const ExtractResult&)> done) {
    runtime().service<ZipWorkers>().start(zipPath, destDir, std::move(options), std::move(done));
}

}  // namespace engine::data
