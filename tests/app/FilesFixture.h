/*
 * Builds a throwaway data root for tests that read or delete files. SetUp lays out the tree and a
 * link leading out of it; a test adds to it with put, runs the code and looks at the result with
 * here, read and outsideIntact.
 */
#pragma once
// A documents folder with an issue tree, and a folder beside it ("outside")
// that no name from a catalogue may reach, linked from inside the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/CatalogFixture.h"
#include "engine/core/Runtime.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace fs = std::filesystem;
using engine::system::BaseDir;

class FileSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        root = fixture::freshDir("files");
        engine::system::setDataRoot(root.string());
        // Asked for after setDataRoot, so the path belongs to this test's fresh root.
        docs = engine::system::baseDirPath(BaseDir::Documents);
        put("issue/1/data.json", "{}");
        put("issue/1/save_v2", "[]");
        put("issue/1/save", "old");
        // The length is given because the bytes hold a zero after "\x89PNG"; without it the string
        // would end at four bytes instead of seven.
        put("issue/1/pic.png", std::string("\x89PNG\0\1\2", 7));
        put("issue/1/sub/deep.txt", "d");
        fs::create_directories(docs + "/issue/1/empty");
        put("issue/2/save_v2", "[]");
        fs::create_directories(root / "outside");
        std::ofstream(root / "outside" / "save_v2") << "keep";
        std::ofstream(root / "outside" / "secret") << "keep";
        fs::create_directory_symlink(root / "outside", docs + "/issue/1/link");
    }
    void TearDown() override { fs::remove_all(root); }

    void put(const std::string& rel, const std::string& bytes) {
        fs::path p = fs::path(docs) / rel;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << bytes;
    }
    // The marker tells a file that can't be read from one that is empty.
    std::string read(const std::string& rel) { return engine::system::readFile(docs + "/" + rel).value_or("<none>"); }
    // symlink_status looks at the link itself, so a link still counts as present when its target
    // is gone.
    bool here(const std::string& rel) { return fs::exists(fs::symlink_status(docs + "/" + rel)); }
    void outsideIntact() {
        EXPECT_EQ(engine::system::readFile((root / "outside" / "save_v2").string()), "keep");
        EXPECT_EQ(engine::system::readFile((root / "outside" / "secret").string()), "keep");
    }

    fs::path root;
    std::string docs;
};

