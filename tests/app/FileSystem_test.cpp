/*
 * Checks that deleteFolder clears an issue tree but keeps files named save, and that neither a
 * symlink nor a parent path leads it outside the documents.
 */
#include "FileSystem.h"

#include "app/FilesFixture.h"

namespace {

TEST_F(FileSystemTest, OlderDeleteFolderSparesSaveFiles) {
    put("issue/2/save", "old");
    ::FileSystem::deleteFolder("issue");
    EXPECT_TRUE(here("issue/1/save"));
    EXPECT_TRUE(here("issue/2/save"));
    EXPECT_FALSE(here("issue/1/save_v2"));
    EXPECT_FALSE(here("issue/1/sub"));
    EXPECT_FALSE(here("issue/1/link"));
    outsideIntact();
    ::FileSystem::deleteFolder("../outside");
    ::FileSystem::deleteFolder("missing");
    // Neither the climbing path nor the absent folder may touch the outside files.
    outsideIntact();
    EXPECT_FALSE(::FileSystem::isFolderExists(std::nullopt));
    EXPECT_FALSE(::FileSystem::isFolderExists(docs + "/missing"));
    EXPECT_TRUE(::FileSystem::isFolderExists(docs + "/issue"));
}

}  // namespace
