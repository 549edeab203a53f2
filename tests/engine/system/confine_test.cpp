/*
 * Checks that relative names from outside are turned into paths below a base folder or refused.
 * The tests go from names refused by their text alone, through accepted ones, to names that look
 * harmless but pass through a symbolic link on disk.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "TempDir.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"

using namespace engine::system;

TEST(Confine, RefusesHostileRelativePaths) {
    TempDir tmp;
    // Names are judged by form, not by where they lead: "a/.." is refused although it ends at the
    // base itself.
    const char* hostile[] = {
        "",          "/etc/passwd", "..",        "../x",     "a/../../x", "a/..",    ".",
        "./a",       "a/./b",       "a//b",      "a/",       "/",         "//a",     "a\\b",
        "..\\x",     "C:x",         "c:/x",      "z:\\x",
    };
    for (const char* rel : hostile) {
        EXPECT_FALSE(confine(tmp.path, rel).has_value()) << "accepted \"" << rel << "\"";
        EXPECT_FALSE(isSafeRelativePath(rel)) << rel;
    }
    // The explicit length 3 keeps the zero byte in the string; built from a plain literal it would
    // end at "a", which is a valid name.
    EXPECT_FALSE(confine(tmp.path, std::string("a\0b", 3)).has_value());
    EXPECT_FALSE(confine("", "a").has_value());
}

TEST(Confine, AcceptsPlainNamesBelowTheBase) {
    TempDir tmp;
    struct Case {
        const char* rel;
        const char* expected;
    } cases[] = {
        {"a", "/a"}, {"issue1/p2/data.json", "/issue1/p2/data.json"}, {"..a/b..", "/..a/b.."},
        {".hidden", "/.hidden"}, {"1:x", "/1:x"}, {"имя файла.png", "/имя файла.png"},
    };
    for (auto& c : cases) EXPECT_EQ(confine(tmp.path, c.rel), tmp.path + c.expected) << c.rel;
    EXPECT_EQ(confine(tmp.path + "/", "a"), tmp.path + "/a");
    // confineFolder allows one trailing slash and keeps it, where confine refuses "a/".
    EXPECT_EQ(confineFolder(tmp.path, "issue/p1/"), tmp.path + "/issue/p1/");
    EXPECT_EQ(confineFolder(tmp.path, "issue/p1"), tmp.path + "/issue/p1");
    EXPECT_FALSE(confineFolder(tmp.path, "/").has_value());
    EXPECT_FALSE(confineFolder(tmp.path, "a//").has_value());
}

TEST(Confine, RefusesPathsThroughSymlinks) {
    TempDir tmp;
    TempDir outside;
    ASSERT_TRUE(makeDir(tmp / "real"));
    ASSERT_EQ(symlink(outside.path.c_str(), (tmp / "escape").c_str()), 0);
    ASSERT_EQ(symlink("real", (tmp / "inner").c_str()), 0);  // even one that stays inside
    // Nothing creates "f", so this link dangles. A check that followed links would find no file
    // there and take the name for a new one.
    ASSERT_EQ(symlink((outside / "f").c_str(), (tmp / "real/leaf").c_str()), 0);

    EXPECT_FALSE(confine(tmp.path, "escape").has_value());
    EXPECT_FALSE(confine(tmp.path, "escape/new/file").has_value());
    EXPECT_FALSE(confine(tmp.path, "inner/x").has_value());
    EXPECT_FALSE(confine(tmp.path, "real/leaf").has_value());  // a dangling last component too
    // Components that do not exist yet are accepted, so a path can be confined before its folders
    // are made.
    EXPECT_EQ(confine(tmp.path, "real/new/file"), tmp.path + "/real/new/file");
}
