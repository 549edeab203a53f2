/*
 * Runs the file helpers on a small tree of issues in the documents folder, with a symlink and ".."
 * paths that lead to a folder outside it. Tests use put, read and here to prepare and inspect
 * files, and outsideIntact() to confirm that nothing beyond the documents folder was touched.
 * Copying, emptying and deleting each have their own rule for links and for folders that still
 * hold something, and the tests pin these rules down. The last test only splits strings and needs
 * no files.
 */
#include "Libs/FileSystem.h"

#include <gtest/gtest.h>

#include <fstream>

#include "app/FilesFixture.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/system/Files.h"

namespace FS = Libs::FileSystem;
using engine::system::BaseDir;
using FS::CopyResult;

namespace {

// A source that leads outside is reported like a missing one, NoSource, while a target that leads
// outside gives Failed. Allowing an overwrite changes neither.
TEST_F(FileSystemTest, CopyFileOutcomes) {
    struct Case {
        const char* source;
        const char* target;
        bool overwrite;
        CopyResult result;
    };
    // Gives the TargetKept case something to keep; the later case with overwrite replaces it, so
    // the order of the cases matters.
    put("copy/existing", "mine");
    const Case cases[] = {
        {"issue/1/nope", "copy/a", false, CopyResult::NoSource},
        {"issue/1/pic.png", "copy/existing", false, CopyResult::TargetKept},
        {"issue/1/pic.png", "copy/pic.png", false, CopyResult::Copied},
        {"issue/1/pic.png", "copy//existing", true, CopyResult::Copied},
        {"../outside/secret", "copy/stolen", false, CopyResult::NoSource},
        {"issue/1/link/secret", "copy/stolen", true, CopyResult::NoSource},
        {"issue/1/pic.png", "../outside/secret", true, CopyResult::Failed},
        {"issue/1/pic.png", "issue/1/link/secret", true, CopyResult::Failed},
        {"issue/1/pic.png", "/tmp/tarvel-escape", true, CopyResult::Failed},
        {"issue/1/pic.png", "copy/missing-folder/x", true, CopyResult::Failed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.target);
        EXPECT_EQ(FS::copyFile(c.source, BaseDir::Documents, c.target, BaseDir::Documents, c.overwrite), c.result);
    }
    // Both targets must now hold the picture: one was newly made, the other overwritten through a
    // path with a doubled slash.
    EXPECT_EQ(read("copy/pic.png"), read("issue/1/pic.png"));
    EXPECT_EQ(read("copy/existing"), read("issue/1/pic.png"));
    EXPECT_FALSE(here("copy/stolen"));
    EXPECT_FALSE(fs::exists("/tmp/tarvel-escape"));
    outsideIntact();
}

TEST_F(FileSystemTest, CopyDirMakesTheTreeAndSkipsLinks) {
    put("target/data.json", "stale");
    put("target/other", "stays");
    // Copying merges into the target: a file of the same name is replaced, others stay, and empty
    // folders are made too. The slash at the end of the source makes no difference.
    FS::copyDir("issue/1/", BaseDir::Documents, "target", BaseDir::Documents, true);
    EXPECT_EQ(read("target/data.json"), "{}");
    EXPECT_EQ(read("target/other"), "stays");
    EXPECT_EQ(read("target/sub/deep.txt"), "d");
    EXPECT_TRUE(FS::isExistsDir("target/empty", BaseDir::Documents));
    EXPECT_FALSE(here("target/link"));

    FS::copyDir("issue/1", BaseDir::Documents, "fresh/copy", BaseDir::Documents, false);
    EXPECT_FALSE(here("fresh/copy"));  // the parent is missing
    // A source outside the documents folder is refused without an exception, and no empty target
    // folder is left behind.
    FS::copyDir("../outside", BaseDir::Documents, "stolen", BaseDir::Documents, false);
    EXPECT_FALSE(here("stolen"));
}

// Removes the files, links and empty folders directly inside, but keeps the folder itself and any
// subfolder with something in it, such as sub with deep.txt.
TEST_F(FileSystemTest, DeleteFolderEmptiesOneLevel) {
    FS::deleteFolder("issue/1/", BaseDir::Documents);
    EXPECT_TRUE(FS::isExistsDir("issue/1", BaseDir::Documents));
    EXPECT_FALSE(here("issue/1/data.json"));
    EXPECT_FALSE(here("issue/1/save_v2"));
    EXPECT_FALSE(here("issue/1/empty"));
    EXPECT_TRUE(here("issue/1/sub/deep.txt"));
    EXPECT_FALSE(here("issue/1/link"));  // the link goes, not what it points at
    outsideIntact();

    // None of these names a folder below the documents, so the call must do nothing, neither
    // outside nor to the other issues.
    for (const char* hostile : {"../outside", "issue/../../outside", "/", ""}) {
        SCOPED_TRACE(hostile);
        FS::deleteFolder(hostile, BaseDir::Documents);
        outsideIntact();
        EXPECT_TRUE(here("issue/2/save_v2"));
    }
}

// Takes a full path, unlike the helpers above with their BaseDir. Folders are cleared from the
// bottom up: without save_v2, "only" is empty and goes, which empties issue/3, and that goes too.
TEST_F(FileSystemTest, DeleteAllByNameOrEverything) {
    put("issue/3/only/save_v2", "[]");
    FS::deleteAll(docs, "save_v2");
    EXPECT_FALSE(here("issue/1/save_v2"));
    // The name has to match in full, so "save" stays when "save_v2" is deleted.
    EXPECT_TRUE(here("issue/1/save"));
    EXPECT_FALSE(here("issue/2"));        // held nothing but a save_v2
    EXPECT_FALSE(here("issue/3"));
    EXPECT_FALSE(here("issue/1/empty"));  // empty already, removed as well
    EXPECT_TRUE(fs::exists(docs));
    outsideIntact();                      // the symlinked folder is not entered

    // The star matches everything, and the starting folder, empty by then, is removed as well.
    FS::deleteAll(docs + "/issue", "*");
    EXPECT_FALSE(here("issue"));
    outsideIntact();
    // A folder that doesn't exist is accepted quietly; an exception here would fail the test.
    FS::deleteAll((root / "nowhere").string(), "*");
}

// Unlike deleteFolder, this takes the folder itself and all its levels, but removes a link without
// following it.
TEST_F(FileSystemTest, DeleteDirRemovesTheTreeButNotLinkTargets) {
    FS::deleteDir(docs + "/issue/1");
    EXPECT_FALSE(here("issue/1"));
    EXPECT_TRUE(here("issue/2/save_v2"));
    outsideIntact();
}

TEST_F(FileSystemTest, ExistenceAndSearch) {
    EXPECT_TRUE(FS::fileIsExists("issue/1/data.json"));
    EXPECT_TRUE(FS::fileIsExists("issue/1/"));  // a folder counts
    EXPECT_FALSE(FS::fileIsExists("issue/1/nope"));
    EXPECT_FALSE(FS::fileIsExists("../outside/secret"));
    // search() knows names at the top level only: "issue" is found, while "issue/1" is not,
    // although that folder exists.
    EXPECT_TRUE(FS::search(std::string("issue")));
    EXPECT_FALSE(FS::search(std::string("issue/1")));
    try {
        FS::search(std::nullopt);
        // Reached only when search() returned without throwing, which would mean that a missing
        // argument was accepted.
        FAIL();
    } catch (const engine::Error& e) {
        EXPECT_STREQ(e.what(), "bad argument #1 to 'search' (string expected, got no value)");
    }
    EXPECT_EQ(FS::getHashFile("issue/1/data.json", BaseDir::Documents), "99914b932bd37a50b983c5e7c90ae93b");
    // A missing file gives an empty hash, not an error, so callers can compare hashes without
    // checking for the file first.
    EXPECT_EQ(FS::getHashFile("issue/1/nope", BaseDir::Documents), "");
}

// The split is at the last slash or backslash, which belongs to neither part. "issue/1/" therefore
// has an empty name, and "cover.jpg", with no separator, an empty folder.
TEST(FileSystemPaths, SplitNamesAndFolders) {
    struct Case {
        const char* in;
        const char* name;
        const char* folder;
    };
    const Case cases[] = {
        {"http://host/covers/a.jpg", "a.jpg", "http://host/covers"},
        {"issue/1/", "", "issue/1"},
        {"cover.jpg", "cover.jpg", ""},
        {"C:\\dir\\f.txt", "f.txt", "C:\\dir"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FS::getFileNameFromUrl(c.in), c.name) << c.in;
        EXPECT_EQ(FS::getPath(c.in), c.folder) << c.in;
    }
}

}  // namespace
