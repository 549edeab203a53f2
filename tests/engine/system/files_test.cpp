/*
 * Exercises the file functions of engine::system against real files: whole-file reads and writes,
 * folder operations, atomic replacement and copying. A test builds its tree inside its own
 * TempDir, then reads the result back through the same functions, or through stat where mode bits
 * matter. Two helpers back the checks on atomic writes: one turns a folder into a list of names,
 * which exposes a leftover temporary, and the other makes large writes fail on demand.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "TempDir.h"
#include "engine/system/Files.h"

using namespace engine::system;

namespace {

// Keeps the order listDir gives, so callers compare against name-sorted literals.
std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> out;
    // Held in a variable because a range-for over listDir(dir).value() would walk a list whose
    // temporary owner is already gone.
    auto list = listDir(dir);
    for (auto& e : list.value()) out.push_back(e.name);
    return out;
}

// Makes every write beyond `bytes` fail with EFBIG while it lives; works for root too.
struct FileSizeLimit {
    rlimit old{};
    void (*oldHandler)(int);
    // The limit holds for the whole process, so keep the object's scope to the one call that has
    // to fail.
    explicit FileSizeLimit(rlim_t bytes) {
        // Ignored before the limit drops: the default action of SIGXFSZ ends the process, while an
        // ignored signal lets write return EFBIG.
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &old);
        rlimit lim = old;
        // Lowers the soft limit alone; with the hard limit untouched, the destructor may raise it
        // again without privileges.
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    // Undoes the steps in reverse, so the low limit is never in force while the signal could kill
    // the process.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    }
};

}  // namespace

TEST(Files, WholeFileReadWriteAppendAreBinarySafe) {
    TempDir tmp;
    // The explicit length keeps the NUL, where a plain literal would end: 'a', NUL, 'b', 0xff and
    // newline make 5 bytes.
    const std::string bytes("a\0b\xff\n", 5);
    ASSERT_TRUE(writeFile(tmp / "f", bytes));
    ASSERT_TRUE(appendFile(tmp / "f", std::string("\0z", 2)));
    EXPECT_EQ(readFile(tmp / "f"), bytes + std::string("\0z", 2));
    ASSERT_TRUE(appendFile(tmp / "new", "x"));  // append creates
    EXPECT_EQ(readFile(tmp / "new"), "x");
    EXPECT_EQ(readFile(tmp / "missing"), std::nullopt);
    EXPECT_EQ(readFile(tmp.path), std::nullopt);  // a folder is no file
    EXPECT_FALSE(writeFile(tmp / "no/such/dir", "x"));
}

TEST(Files, FoldersListingKindsAndAttributes) {
    TempDir tmp;
    EXPECT_FALSE(makeDir(tmp / "a/b/c"));
    ASSERT_TRUE(makeDir(tmp / "a/b/c", true));
    ASSERT_TRUE(writeFile(tmp / "a/file", "12345"));
    // A relative target resolves from the link's own folder, so this points at a/file.
    ASSERT_EQ(symlink("file", (tmp / "a/link").c_str()), 0);
    auto list = listDir(tmp / "a").value();
    // The folder inside b is not counted: a listing goes one level deep, sorted by name as b,
    // file, link.
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].name, "b");
    EXPECT_EQ(list[0].kind, EntryKind::Directory);
    EXPECT_EQ(list[1].kind, EntryKind::File);
    EXPECT_EQ(list[2].kind, EntryKind::Symlink);
    EXPECT_FALSE(listDir(tmp / "none").has_value());

    EXPECT_TRUE(exists(tmp / "a") && exists(tmp / "a/file"));
    EXPECT_TRUE(isDirectory(tmp / "a") && !isDirectory(tmp / "a/file"));
    auto fa = attributes(tmp / "a/file").value();
    EXPECT_EQ(fa.mode, "file");
    EXPECT_EQ(fa.size, 5u);
    EXPECT_GT(fa.modification, 1600000000);
    EXPECT_EQ(attributes(tmp / "a")->mode, "directory");
    EXPECT_FALSE(attributes(tmp / "none").has_value());

    EXPECT_FALSE(removeDir(tmp / "a/b"));  // not empty
    EXPECT_FALSE(removeFile(tmp / "a/b"));  // a folder
    EXPECT_TRUE(removeFile(tmp / "a/link"));
    EXPECT_TRUE(exists(tmp / "a/file"));  // the link went, not its target
    EXPECT_TRUE(renamePath(tmp / "a/file", tmp / "a/b/moved"));
    EXPECT_EQ(readFile(tmp / "a/b/moved"), "12345");
    EXPECT_TRUE(removeTree(tmp / "a"));
    EXPECT_FALSE(exists(tmp / "a"));
}

TEST(Files, AtomicWriteReplacesAndHonoursOwnerOnly) {
    TempDir tmp;
    ASSERT_TRUE(writeFileAtomic(tmp / "state", "old"));
    ASSERT_TRUE(writeFileAtomic(tmp / "state", "new"));
    EXPECT_EQ(readFile(tmp / "state"), "new");
    struct stat st;
    ASSERT_EQ(stat((tmp / "state").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u);  // ordinary files stay readable by others (umask allowing)

    ASSERT_TRUE(writeFileAtomic(tmp / "secret", "hash", AtomicWriteOptions{true}));
    ASSERT_EQ(stat((tmp / "secret").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Three atomic writes to two targets leave exactly two names, so no temporary stays behind.
    EXPECT_EQ(names(tmp.path), (std::vector<std::string>{"secret", "state"}));
}

// A copy keeps its source's mode: an owner-only file must not become readable
// by others through a copy.
TEST(Files, CopyKeepsTheSourcesModeAndReadsCanStopEarly) {
    TempDir tmp;
    // The first round creates the copy and the later ones overwrite it, so the mode must also
    // reach a target that already exists, going from 0600 to 0640 to 0644.
    for (mode_t mode : {0600, 0640, 0644}) {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(writeFile(tmp / "from", "bytes"));
        // chmod is not filtered by the umask, so the source has exactly this mode.
        ASSERT_EQ(::chmod((tmp / "from").c_str(), mode), 0);
        ASSERT_TRUE(copyFile(tmp / "from", tmp / "to"));
        struct stat st;
        ASSERT_EQ(stat((tmp / "to").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
        EXPECT_EQ(readFile(tmp / "to"), "bytes");
    }
    EXPECT_EQ(readFile(tmp / "from", 3), "byt");
    EXPECT_EQ(readFile(tmp / "from", 100), "bytes");
    EXPECT_FALSE(readFile(tmp / "absent", 3).has_value());
}

TEST(Files, FailedAtomicWriteKeepsOldContentAndLeavesNoTemporary) {
    TempDir tmp;
    const std::string target = tmp / "config.json";
    ASSERT_TRUE(writeFileAtomic(target, "{\"old\":1}"));
    std::string error;
    {
        // 4096 bytes against a limit of 16 stop partway; the inner block lifts the limit before
        // the results are checked.
        FileSizeLimit limit(16);  // the new content cannot be written in full
        EXPECT_FALSE(writeFileAtomic(target, std::string(4096, 'x'), {}, &error));
    }
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(readFile(target), "{\"old\":1}");
    EXPECT_EQ(names(tmp.path), (std::vector<std::string>{"config.json"}));

    // The rename fails: the target is a folder.
    ASSERT_TRUE(makeDir(tmp / "dir"));
    EXPECT_FALSE(writeFileAtomic(tmp / "dir", "x", {}, &error));
    EXPECT_TRUE(isDirectory(tmp / "dir"));
    // No folder to write the temporary into.
    EXPECT_FALSE(writeFileAtomic(tmp / "missing/f", "x", {}, &error));
    // Covers both failures above: a temporary left by the refused rename would show up here as a
    // third name.
    EXPECT_EQ(names(tmp.path), (std::vector<std::string>{"config.json", "dir"}));
}
