// Every demo puzzle as the app meets it: its issue archive unpacked into the
// documents folder, the puzzle file parsed, the grid built, its pictures found,
// and the grid solved to the end with hints alone.
#include <gtest/gtest.h>

#include <map>

#include "E2e.h"
#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManager.h"
#include "Model/Scanword/ParserDataJson.h"
#include "engine/data/Zip.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace fs = std::filesystem;
using namespace app::model;

namespace {

struct Puzzle {
    std::string archive;  // the issue archive it came from
    std::string folder;   // relative to the documents folder, ending in "/"
};

// Unpacks every issue archive of a content tree into documents; answers the
// puzzle folders found in them.
std::vector<Puzzle> unpackIssues(const fs::path& tree) {
    std::vector<Puzzle> out;
    const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
    for (const auto& entry : fs::directory_iterator(tree)) {
        const auto& p = entry.path();
        if (p.extension() != ".zip" || p.filename() == "catalog.zip") continue;
        SCOPED_TRACE(p.filename().string());
        auto listed = engine::data::listEntries(p.string());
        EXPECT_TRUE(listed);
        auto r = engine::data::extract(p.string(), docs.string());
        EXPECT_TRUE(r.ok) << r.error;
        if (!listed || !r.ok) continue;
        int found = 0;
        for (const auto& e : *listed) {
            const std::string name = e.name;
            const std::string file = "data.json";
            if (name.size() < file.size() || name.compare(name.size() - file.size(), file.size(), file) != 0) continue;
            out.push_back({p.filename().string(), name.substr(0, name.size() - file.size())});
            ++found;
        }
        EXPECT_GT(found, 0) << "an issue without puzzles";
    }
    return out;
}

// Engine options the hints run under: each changes where the cursor goes next.
struct Drive {
    const char* name;
    GridManagerOptions options;
};
const Drive kDrives[] = {
    {"plain", {}},
    {"auto aim", {false, false, true, false, false}},
    {"auto aim to the nearest clue", {false, false, true, false, true}},
    {"skip locked letters, endless input", {true, true, false, false, false}},
};

// Presses the hint key until every clue is solved, picking the next clue when the
// cursor has nowhere to go; answers the presses it took.
int solveWithHints(GridManager& m, int letterCount) {
    int presses = 0;
    const int limit = 4 * letterCount + 4 * m.getCountTotalQuestions();
    while (m.getPercentComplete() < 100 && presses < limit) {
        if (!m.getActiveCell()) m.changeQuestion("next");
        if (!m.getActiveCell()) break;
        m.insertLetter(KeyboardEvent::hint());
        ++presses;
    }
    return presses;
}

}  // namespace

TEST(EveryDemoPuzzle, ParsesBuildsFindsItsPicturesAndSolvesWithHints) {
    int puzzles = 0;
    for (const char* treeName : {"scanword/4", "scanword-v2/4"}) {
        const fs::path tree = e2e::contentDir() / treeName;
        if (std::string(treeName) == "scanword/4") {
            ASSERT_TRUE(fs::is_directory(tree)) << tree;
        }
        if (!fs::is_directory(tree)) continue;
        engine::testing::Harness h;
        const fs::path docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
        fs::create_directories(docs);
        for (const auto& p : unpackIssues(tree)) {
            SCOPED_TRACE(std::string(treeName) + " " + p.archive + " " + p.folder);
            ++puzzles;
            ParserDataJson::Result parsed;
            ASSERT_NO_THROW(parsed = ParserDataJson::parse(p.folder));
            EXPECT_EQ(parsed.type, "scanword") << "the demo holds plain scanwords only";

            // Pictures: every clue that names one is a picture clue, and the file is
            // in the folder and decodes.
            {
                engine::Array entries = parsed.descriptors;
                auto grid = GridCreator::create(entries, CellBuilders::plain());
                ASSERT_TRUE(grid);
                int pictures = 0;
                for (const Question* q : grid->getQuestionsList()) {
                    if (!Question::looksLikePicture(q->getRawQuestionText())) continue;
                    ++pictures;
                    EXPECT_TRUE(q->isImage()) << q->getRawQuestionText() << " refused";
                    const fs::path file = docs / q->getQuestionText();
                    int w = 0, hgt = 0, n = 0;
                    EXPECT_TRUE(stbi_info(file.c_str(), &w, &hgt, &n)) << file << " missing or not an image";
                    EXPECT_EQ(file.parent_path().string() + "/", (docs / p.folder).string()) << "outside its folder";
                }
                EXPECT_GE(pictures, 1) << "every demo puzzle has a picture clue";
            }

            for (const auto& drive : kDrives) {
                SCOPED_TRACE(drive.name);
                engine::Array entries = parsed.descriptors;
                auto grid = GridCreator::create(entries, CellBuilders::plain());
                ASSERT_TRUE(grid);
                int letters = 0;
                auto next = grid->getCellsIterator();
                while (Cell* c = next()) letters += c->asLetter() ? 1 : 0;
                int hinted = 0, lastCompleted = -1;
                auto m = GridManager::create(grid.get(), [&](const GridManagerEvent& e) {
                    if (e.type == "insertHintLetter") hinted += static_cast<int>(e.letters.size());
                    if (e.type == "questionComplete" && e.countCompleted) lastCompleted = *e.countCompleted;
                });
                m->setOptions(drive.options);
                const int presses = solveWithHints(*m, letters);

                EXPECT_DOUBLE_EQ(m->getPercentComplete(), 100) << "stuck after " << presses << " hints";
                EXPECT_EQ(lastCompleted, m->getCountTotalQuestions());
                EXPECT_EQ(grid->getAnswerCount(), m->getCountTotalQuestions());
                EXPECT_EQ(hinted, letters) << "each letter hinted once";
                for (const Question* q : grid->getQuestionsList()) {
                    EXPECT_TRUE(q->isLock()) << q->getAnswerText();
                    EXPECT_TRUE(q->checkAnswerRight()) << q->getAnswerText() << " reads " << q->getCurrentUserAnswer();
                }
                auto cells = grid->getCellsIterator();
                while (Cell* c = cells()) {
                    if (const Letter* l = c->asLetter()) {
                        EXPECT_TRUE(l->isLock());
                        EXPECT_EQ(l->getUserChar(), l->getRightChar());
                    }
                }
            }
        }
    }
    EXPECT_GE(puzzles, 10);
}
