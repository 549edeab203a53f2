#pragma once
// A fresh data root per test with the fixture puzzles copied into the
// documents directory as "puzzles/<name>/", and helpers to build them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManager.h"
#include "Model/Scanword/ParserDataJson.h"
#include "engine/core/Runtime.h"
#include "engine/system/Paths.h"

namespace fs = std::filesystem;

class ScanwordTest : public ::testing::Test {
protected:
    std::string root_;

    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        std::string tmpl = (fs::temp_directory_path() / "tarvel-model-XXXXXX").string();
        root_ = mkdtemp(tmpl.data());
        engine::system::setDataRoot(root_);
        const char* src = std::getenv("TARVEL_SOURCE_DIR");
        const fs::path from = fs::path(src ? src : ".") / "tests/fixtures/puzzles";
        fs::copy(from, documents() / "puzzles", fs::copy_options::recursive);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    static fs::path documents() { return engine::system::baseDirPath(engine::system::BaseDir::Documents); }
    static std::string folder(const std::string& name) { return "puzzles/" + name + "/"; }

    std::unique_ptr<app::model::GridCreator> build(const std::string& name) {
        auto parsed = app::model::ParserDataJson::parse(folder(name));
        auto builders = parsed.type == "fantom" ? app::model::CellBuilders::fantom() : app::model::CellBuilders::plain();
        return app::model::GridCreator::create(parsed.descriptors, builders);
    }
};

// The cross fixture, 4 × 4 (column, row from 1), clue ids in file order:
//   id 2 (2,1) "ЛОБ" down from (2,2)     id 5 (3,1) picture "ЁЖ" down from (3,2)
//   id 4 (4,1) "ДОК" down from (4,2)     id 3 (1,2) "ЛЁД" right from (2,2)
//   id 1 (1,4) "БАК" right from (2,4)    (1,1) and (1,3) are empty.
//     . 2 5 4
//     3 Л Ё Д
//     . О Ж О
//     1 Б А К
