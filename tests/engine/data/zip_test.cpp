/*
 * Builds small archives with libzip in a private temporary folder, unpacks them with extract or
 * extractAsync, and compares the folder tree on disk with what should be there. Most tests turn on
 * one promise: an extraction either completes or leaves the target as it was. The archives are
 * therefore bent in some way, by names, sizes, damage, clashes or a killed process, and the tree
 * is checked afterwards. The fixture resets the runtime around each test, and the asynchronous
 * tests need its loop to be run before their callback can arrive.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "engine/core/Runtime.h"
#include "engine/data/Zip.h"

using namespace engine;
using namespace engine::data;
namespace fs = std::filesystem;

namespace {

// For a Symlink entry the data holds the link's target. For a Dir entry the data is not used.
struct Entry {
    std::string name;
    std::string data;
    enum Kind { File, Dir, Symlink } kind = File;
};

// Builds an archive with libzip; names are stored exactly as given.
void makeZip(const std::string& path, const std::vector<Entry>& entries, bool store = false) {
    // The ASSERT macros in this helper return from the helper only, so after a fatal failure here
    // the calling test still goes on to its next line.
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    for (const auto& e : entries) {
        zip_int64_t idx;
        if (e.kind == Entry::Dir) {
            idx = zip_dir_add(za, e.name.c_str(), ZIP_FL_ENC_UTF_8);
        } else {
            // The 0 leaves the buffer with the caller, and libzip reads it only while closing the
            // archive. The entries must therefore stay alive and unchanged until zip_close
            // returns.
            zip_source_t* src = zip_source_buffer(za, e.data.data(), e.data.size(), 0);
            idx = zip_file_add(za, e.name.c_str(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        }
        ASSERT_GE(idx, 0) << e.name << ": " << zip_strerror(za);
        // Stored data appears in the archive byte for byte, so a test can find an entry's content
        // there and damage it, and the compression ratio stays at 1.
        if (store) zip_set_file_compression(za, static_cast<zip_uint64_t>(idx), ZIP_CM_STORE, 0);
        // Unix archives keep the file mode in the upper 16 bits of the external attributes.
        // S_IFLNK | 0777 is 0xA1FF, so the attribute becomes 0xA1FF0000 and the entry reads as a
        // link instead of a plain file.
        if (e.kind == Entry::Symlink)
            zip_file_set_external_attributes(za, static_cast<zip_uint64_t>(idx), 0, ZIP_OPSYS_UNIX,
                                             static_cast<zip_uint32_t>(S_IFLNK | 0777) << 16);
    }
    // The archive is written to disk here, so errors in reading the sources or in writing show up
    // at this call and not while adding.
    ASSERT_EQ(zip_close(za), 0);
}

// The same seed gives the same bytes, so a failure can be repeated. Such data hardly compresses,
// which keeps these entries clear of the ratio limit.
std::string randomBytes(size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s) c = static_cast<char>(gen());
    return s;
}

// A file that is missing or can't be opened gives an empty string, the same as an empty file.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every path below root, relative, sorted.
std::vector<std::string> tree(const fs::path& root) {
    std::vector<std::string> out;
    // Folders are listed as well as files, and the iterator does not follow links to folders, so
    // such a link counts as one name. The root must exist, or the iterator throws. Sorting is
    // needed because the order of a directory walk is unspecified.
    for (auto& e : fs::recursive_directory_iterator(root)) out.push_back(e.path().lexically_relative(root).string());
    std::sort(out.begin(), out.end());
    return out;
}

// Each test gets its own root holding the archive and the target folder, so a look at the root
// also shows whatever was written beside the target.
class ZipTest : public ::testing::Test {
protected:
    fs::path root;
    std::string archive;
    fs::path out;
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        // mkdtemp replaces the six X characters in place, so it needs a writable string of our own
        // and not a constant.
        std::string tmpl = (fs::temp_directory_path() / "tarvel-zip-XXXXXX").string();
        root = mkdtemp(tmpl.data());
        archive = (root / "archive.zip").string();
        // The target is only named here, not created, so a test can take its absence as proof that
        // nothing was unpacked.
        out = root / "out";
    }
    // The order matters: a worker still writing files would race with the removal of the folder.
    void TearDown() override {
        Runtime::reset(true);  // joins any worker first
        fs::remove_all(root);
    }
};

}  // namespace

TEST_F(ZipTest, ExtractsFilesAndFoldersAndListsEntries) {
    // The entries cover a large file, a file whose folders have no entries of their own, an
    // explicit empty folder, an empty file and a name outside ASCII.
    const std::string blob = randomBytes(300000, 1);
    makeZip(archive, {{"catalog.db", blob},
                      {"issue/1/data.json", "{\"a\":1}"},
                      {"issue/2/", "", Entry::Dir},
                      {"empty.txt", ""},
                      {"Обложка.png", "png"}});
    auto entries = listEntries(archive).value();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].size, blob.size());
    // The listing keeps the order of the archive, so index 2 is the third entry added, "issue/2/".
    EXPECT_TRUE(entries[2].isDirectory);

    // Neither "out" nor "deep" exists yet, so the call has to create more than one level of
    // folders.
    auto r = extract(archive, (out / "deep").string());
    ASSERT_TRUE(r.ok) << r.error;
    // The archive has five entries, but the folder entry is not among the reported files.
    EXPECT_EQ(r.files.size(), 4u);
    EXPECT_EQ(slurp(out / "deep/catalog.db"), blob);
    EXPECT_EQ(slurp(out / "deep/issue/1/data.json"), "{\"a\":1}");
    EXPECT_EQ(tree(out), (std::vector<std::string>{"deep", "deep/catalog.db", "deep/empty.txt", "deep/issue",
                                                   "deep/issue/1", "deep/issue/1/data.json", "deep/issue/2",
                                                   "deep/Обложка.png"}));

    // Again over the same files: replaced, no leftovers.
    ASSERT_TRUE(extract(archive, (out / "deep").string()).ok);
    // The eight paths are "deep", three files directly in it, "issue", its two subfolders and
    // data.json.
    EXPECT_EQ(tree(out).size(), 8u);
}

TEST_F(ZipTest, OnlyNamedEntries) {
    makeZip(archive, {{"catalog.db", "db"}, {"readme.txt", "x"}, {"sub/catalog.db", "other"}});
    // Names are matched in full and not by their last part, so "sub/catalog.db" is left out
    // although it ends the same way.
    auto r = extract(archive, out.string(), {.only = {"catalog.db"}});
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.files, std::vector<std::string>{(out / "catalog.db").string()});
    EXPECT_EQ(tree(out), std::vector<std::string>{"catalog.db"});

    fs::remove_all(out);
    // One name that is not in the archive fails the whole call. "catalog.db" is present, yet it
    // isn't unpacked either, and the target folder is not created.
    r = extract(archive, out.string(), {.only = {"catalog.db", "missing.db"}});
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("missing.db"), std::string::npos);
    EXPECT_FALSE(fs::exists(out));
}

TEST_F(ZipTest, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
    // With the target at root/out, both "../x" and "a/../../x" would land at root/x. Names such as
    // "./a" and "a//b" would stay inside the target but are refused as well: a name has to be
    // plain, not merely harmless once resolved.
    const std::vector<Entry> hostile = {
        {"../x", "evil"}, {"a/../../x", "evil"}, {"/abs", "evil"}, {"./a", "evil"},   {"a//b", "evil"},
        {"a/./b", "evil"}, {"a\\..\\x", "evil"}, {"C:/x", "evil"},  {"..", "evil"},   {"../up/", "", Entry::Dir},
        {"link", "/etc/passwd", Entry::Symlink},
    };
    for (const auto& bad : hostile) {
        SCOPED_TRACE(bad.name);
        // The good entries come first, so an extraction that wrote files while still checking
        // names would leave good.txt behind.
        makeZip(archive, {{"good.txt", "fine"}, {"dir/good2.txt", "fine"}, bad});
        auto r = extract(archive, out.string());
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find("refused"), std::string::npos) << r.error;
        EXPECT_TRUE(r.files.empty());
        // Looking at the root instead of the target also catches files written beside it, and
        // shows that the target folder itself was not created.
        EXPECT_EQ(tree(root), std::vector<std::string>{"archive.zip"});
        EXPECT_FALSE(fs::exists("/abs"));
    }

    // A path through a symlink already in the target folder.
    fs::path outside = root / "outside";
    fs::create_directories(outside);
    fs::create_directories(out);
    fs::create_directory_symlink(outside, out / "escape");
    // The name "escape/x" is plain in itself. Only the link already on disk leads it out of the
    // target, so the check has to look at the folder as well as at the archive.
    makeZip(archive, {{"good.txt", "fine"}, {"escape/x", "evil"}});
    auto r = extract(archive, out.string());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(fs::is_empty(outside));
    // The link is listed but not entered, so this also shows that good.txt was not written.
    EXPECT_EQ(tree(out), std::vector<std::string>{"escape"});
}

TEST_F(ZipTest, BrokenArchivesLeaveNoPartialFiles) {
    const std::string first = randomBytes(50000, 2), second = randomBytes(50000, 3);
    // Storing without compression puts the bytes of the second file into the archive unchanged,
    // which the search for them below relies on.
    makeZip(archive, {{"a.bin", first}, {"new/b.bin", second}}, /*store=*/true);
    const std::string good = slurp(archive);

    // Truncated download.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << good.substr(0, good.size() / 2);
    // The index of a zip archive sits at its end, so half a file has lost it and the archive can't
    // be opened.
    auto r = extract(archive, out.string());
    EXPECT_FALSE(r.ok);
    EXPECT_FALSE(r.error.empty());
    EXPECT_FALSE(fs::exists(out));

    // Not an archive at all; no archive.
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << "<html>404</html>";
    EXPECT_FALSE(extract(archive, out.string()).ok);
    EXPECT_FALSE(extract((root / "none.zip").string(), out.string()).ok);
    EXPECT_FALSE(listEntries(archive).has_value());

    // The second entry's data is damaged: its CRC fails after the first file
    // was complete. What the target held before stays as it was.
    std::string damaged = good;
    // A run of 64 random bytes is long enough to occur only in the second entry's data. The hit is
    // at offset 100 of that data, so the byte changed below is at offset 110.
    size_t at = damaged.find(second.substr(100, 64));
    ASSERT_NE(at, std::string::npos);
    // XOR with a nonzero value is sure to change the byte, while all lengths and headers stay
    // valid. The damage shows only once the data is read and its checksum compared.
    damaged[at + 10] = static_cast<char>(damaged[at + 10] ^ 0x55);
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << damaged;
    fs::create_directories(out);
    std::ofstream(out / "a.bin") << "player's file";
    r = extract(archive, out.string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("b.bin"), std::string::npos) << r.error;
    EXPECT_EQ(slurp(out / "a.bin"), "player's file");
    EXPECT_EQ(tree(out), std::vector<std::string>{"a.bin"});  // no "new/", no temporary
}

TEST_F(ZipTest, AsyncExtractionCompletesOnTheLoop) {
    makeZip(archive, {{"catalog.db", randomBytes(200000, 4)}, {"x/y.txt", "y"}});
    const auto loopThread = std::this_thread::get_id();
    std::optional<ExtractResult> result;
    bool onLoop = false;
    // The callback writes to locals of the test, so the test must not end before it has run or
    // been dropped.
    extractAsync(archive, out.string(), {}, [&](const ExtractResult& r) {
        result = r;
        onLoop = std::this_thread::get_id() == loopThread;
    });
    EXPECT_FALSE(result.has_value());  // never at once
    // The result reaches the callback while the loop runs, so without this call the test would see
    // nothing.
    ASSERT_TRUE(runtime().runUntil([&] { return result.has_value(); }, 60000));
    EXPECT_TRUE(result->ok) << result->error;
    EXPECT_TRUE(onLoop);
    EXPECT_EQ(result->files.size(), 2u);

    bool failedCalled = false;
    // A failure comes through the same callback as a success, with ok set to false.
    extractAsync((root / "none.zip").string(), out.string(), {}, [&](const ExtractResult& r) {
        failedCalled = true;
        EXPECT_FALSE(r.ok);
    });
    ASSERT_TRUE(runtime().runUntil([&] { return failedCalled; }, 60000));
}

TEST_F(ZipTest, ResetWhileExtractingDropsTheCallback) {
    std::vector<Entry> many;
    // 200 files of 20000 bytes make 4,000,000 bytes of work, which gives the reset below a chance
    // to come while files are still being unpacked.
    for (int i = 0; i < 200; ++i) many.push_back({"f" + std::to_string(i), randomBytes(20000, static_cast<unsigned>(i))});
    makeZip(archive, many);
    bool called = false;
    extractAsync(archive, out.string(), {}, [&](const ExtractResult&) { called = true; });
    Runtime::reset(true);
    // Running the fresh runtime would deliver a callback that had survived the reset. The callback
    // refers to a local of this test, so it must not fire later either.
    runtime().advance(100);
    EXPECT_FALSE(called);
    // Either finished before the cancel or rolled back: never a partial file.
    if (fs::exists(out)) {
        for (auto& name : tree(out)) EXPECT_EQ(name.find(".part-"), std::string::npos) << name;
    }
}

// Sets the uncompressed size both headers of the archive's only entry declare.
void declareSize(const std::string& path, uint32_t size) {
    // Works for an archive with a single entry: the local header is at the start of the file, and
    // the first central header found is taken to be that entry's.
    std::string bytes = slurp(path);
    auto put = [&](size_t at) {
        // Zip headers store numbers with the lowest byte first, so a size of 10 is written as 0A
        // 00 00 00.
        for (int i = 0; i < 4; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    ASSERT_EQ(bytes.compare(0, 4, "PK\x03\x04"), 0);
    // The uncompressed size is at offset 22 of a local header and at offset 24 of a central one.
    // Both get the same value, so the headers agree with each other and only the data contradicts
    // them.
    put(22);
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    put(central + 24);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

TEST_F(ZipTest, BombsAndLyingSizesAreStoppedBeforeTheDiskFills) {
    const std::string zeros(8 << 20, '\0');
    fs::create_directories(out);
    // Later archives fail while this file is in the target, so its content at the end shows that
    // none of them touched it.
    std::ofstream(out / "kept.txt") << "player's file";

    // 8 MB of zeros from a few kilobytes: refused by the ratio before a byte is written.
    makeZip(archive, {{"kept.txt", "new"}, {"zeros.bin", zeros}});
    auto r = extract(archive, out.string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("refused"), std::string::npos) << r.error;

    // Over the caller's total, whatever the ratio.
    makeZip(archive, {{"a.bin", randomBytes(600000, 4)}, {"b.bin", randomBytes(600000, 5)}}, /*store=*/true);
    ExtractOptions small;
    small.maxTotalBytes = 1000000;
    r = extract(archive, out.string(), small);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("more than 1000000 bytes"), std::string::npos) << r.error;
    // The same archive passes without the small limit. It goes to a folder of its own so that the
    // target can still be compared at the end.
    EXPECT_TRUE(extract(archive, (root / "roomy").string()).ok) << "within the default limits";

    // An entry declaring 10 bytes is cut off as soon as it yields an 11th.
    makeZip(archive, {{"liar.bin", zeros.substr(0, 1 << 20)}});
    declareSize(archive, 10);
    r = extract(archive, out.string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("longer than it declares"), std::string::npos) << r.error;
    EXPECT_EQ(tree(out), std::vector<std::string>{"kept.txt"});
    EXPECT_EQ(slurp(out / "kept.txt"), "player's file");
}

TEST_F(ZipTest, AFailedExtractionPutsBackEveryFileItReplaced) {
    fs::create_directories(out / "a");
    std::ofstream(out / "x.txt") << "old x";
    // An entry meeting a folder on disk is refused before anything moves.
    makeZip(archive, {{"x.txt", "new x"}, {"a", "file over a folder"}});
    auto r = extract(archive, out.string());
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("meets a folder"), std::string::npos) << r.error;
    EXPECT_EQ(slurp(out / "x.txt"), "old x");

    // A clash inside the archive ("b" and "b/c") fails only while placing,
    // after "x.txt" was replaced: the original comes back.
    fs::remove_all(out / "a");
    // Each name is fine alone and nothing on disk stands in the way. The clash is that "b" can't
    // be both a file and the folder of "b/c".
    makeZip(archive, {{"x.txt", "new x"}, {"b", "file"}, {"b/c", "file in a folder"}});
    r = extract(archive, out.string());
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(slurp(out / "x.txt"), "old x");
    EXPECT_EQ(tree(out), std::vector<std::string>{"x.txt"});  // no kept copy, no temporary, no "b/"

    // On success the replaced originals are gone too.
    makeZip(archive, {{"x.txt", "new x"}, {"d/e", "e"}});
    ASSERT_TRUE(extract(archive, out.string()).ok);
    EXPECT_EQ(slurp(out / "x.txt"), "new x");
    EXPECT_EQ(tree(out), (std::vector<std::string>{"d", "d/e", "x.txt"}));
}

namespace {

// An archive of `count` one-byte files "f<k>".
void makeTinyZip(const std::string& path, int count) {
    int err = 0;
    zip_t* za = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(za, nullptr);
    // All the sources share this one byte, which has to outlive them until zip_close reads it.
    static const char byte = 'x';
    for (int k = 0; k < count; ++k)
        ASSERT_GE(zip_file_add(za, ("f" + std::to_string(k)).c_str(), zip_source_buffer(za, &byte, 1, 0), 0), 0);
    ASSERT_EQ(zip_close(za), 0);
}

}  // namespace

TEST_F(ZipTest, ArchivesOfTooManyEntriesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        int entries;
        uint64_t limit;
        bool ok;
    };
    // The limit is inclusive: three entries pass a limit of 3 and four do not. The last row is one
    // entry over maxArchiveEntries.
    const Case cases[] = {
        {3, 3, true},
        {4, 3, false},  // folders count too: each costs a file or a folder on disk
        {static_cast<int>(maxArchiveEntries) + 1, maxArchiveEntries, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entries);
        // A target left by an earlier row would make the check for its absence fail.
        fs::remove_all(out);
        makeTinyZip(archive, c.entries);
        ExtractOptions options;
        options.maxEntries = c.limit;
        auto r = extract(archive, out.string(), options);
        EXPECT_EQ(r.ok, c.ok) << r.error;
        if (!c.ok) {
            EXPECT_NE(r.error.find("entries"), std::string::npos) << r.error;
            EXPECT_FALSE(fs::exists(out));
        }
    }
}

// A process killed while the files take their places: a folder's marker file
// (placed last) is there only with every other file of its folder, and what
// the killed run left is removed by the next one before it unpacks.
TEST_F(ZipTest, AKillWhilePlacingNeverShowsAFolderCompleteBeforeItIs) {
    std::vector<Entry> entries;
    for (int folder = 1; folder <= 3; ++folder) {
        // The marker sorts and is stored first, as a careless archiver leaves it.
        entries.push_back({"issue/" + std::to_string(folder) + "/data.json", "{}"});
        for (int k = 0; k < 4; ++k)
            entries.push_back({"issue/" + std::to_string(folder) + "/p" + std::to_string(k) + ".png", "png"});
    }
    makeZip(archive, entries);
    const size_t files = entries.size();
    // There are 3 x 5 = 15 files, so the kill comes after 1 to 14 placed files. After the 15th the
    // set would already be complete.
    for (size_t killAt = 1; killAt < files; ++killAt) {
        SCOPED_TRACE(killAt);
        fs::remove_all(out);
        fs::create_directories(out / "issue/2");
        std::ofstream(out / "issue/2/p0.png") << "old";  // a file the run replaces
        // The kill has to happen in a process of its own, so that the test survives it and can
        // look at what was left on disk.
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ExtractOptions options;
            options.sync = true;
            options.placeLast = "data.json";
            options.afterPlace = [killAt](size_t placed) {
                if (placed == killAt) ::_exit(9);  // no unwinding, no rollback: a kill
            };
            // If the hook never fires, the child leaves with 0 and the check for 9 fails. Leaving
            // through _exit also keeps the child from running the fixture's clean-up, which would
            // delete the folder the parent is about to inspect.
            extract(archive, out.string(), options);
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        ASSERT_EQ(WEXITSTATUS(status), 9);

        for (int folder = 1; folder <= 3; ++folder) {
            const fs::path dir = out / "issue" / std::to_string(folder);
            // A folder without its marker may be in any state. One with its marker must hold all
            // four pictures with the new content, and for folder 2 that includes p0.png, which
            // held "old" before.
            if (!fs::exists(dir / "data.json")) continue;
            for (int k = 0; k < 4; ++k) EXPECT_EQ(slurp(dir / ("p" + std::to_string(k) + ".png")), "png");
        }
        // Called directly, so that the names left on disk can be checked before another extraction
        // changes them.
        removeUnpackLeftovers(out.string());
        for (const auto& path : tree(out)) {
            const std::string name = fs::path(path).filename().string();
            // What may remain is the "issue" folder, the one-character folder names "1" to "3",
            // markers and pictures. Any other name is a leftover.
            EXPECT_TRUE(name == "issue" || name.size() == 1 || name == "data.json" || name.ends_with(".png")) << path;
        }
        // The next run over the leftovers completes the issue.
        ExtractOptions options;
        options.placeLast = "data.json";
        ASSERT_TRUE(extract(archive, out.string(), options).ok);
        // The total is "issue", its three folders and 15 files, 19 paths in all, so a stray
        // temporary file would make the count wrong.
        EXPECT_EQ(tree(out).size(), 1 + 3 + files);
    }
}
