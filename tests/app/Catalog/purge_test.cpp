// The purge dialog over a fixture catalogue of issues with downloaded folders:
// which issues lose their folders, what stays ("save", untouched issues, every
// catalogue row), what a count that is not digits does, and hostile paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Overlay/deleteScanwords.h"
#include "SQLiteHelper.h"
#include "app/CatalogFixture.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/system/Paths.h"
#include "engine/widget/NativeViews.h"

namespace fs = std::filesystem;
namespace Purge = Overlay::deleteScanwords;

namespace {

// SetUp fills the documents folder and the catalogue through build(), which a test can call again
// to undo a purge. The helpers read the outcome back from disk and from the scanword table, so the
// checks don't rest on what the purge reports about itself.
class PurgeDialogTest : public ::testing::Test {
protected:
    engine::testing::Harness h;
    fs::path docs, outside;

    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        Purge::registerScene();
        docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
        outside = fs::path(h.dataRoot()) / "outside";
        build();
    }
    // The database file lies inside the documents folder, so it is closed here, before the harness
    // member is destroyed.
    void TearDown() override { catalog().close(); }

    // Issues 10, 20, 30, 40 ("issueN/" with two puzzles each, both downloaded);
    // issue 20 untouched (no percent, status 0). Issues 1 to 4 are hostile:
    // their paths name no folder of their own.
    void build() {
        // The catalogue may still be open from an earlier round on a file inside docs, so it is
        // closed before the folder is removed. A failed ASSERT leaves build() only; the calling
        // test goes on.
        catalog().close();
        fs::remove_all(docs);
        fs::create_directories(docs);
        ASSERT_TRUE(catalog().open((docs / "catalog.db").string()));
        fixture::makeCatalog(catalog(), 0, 1);
        // makeCatalog adds a series with id 1 even for 0 puzzles. It has to go, or hostile issue 1
        // below would clash with it on the primary key.
        SQLiteHelper::execQuery(catalog(), "DELETE FROM series");
        int id = 100;
        for (int issue : {10, 20, 30, 40}) {
            const std::string name = "issue" + std::to_string(issue);
            SQLiteHelper::execQuery(catalog(), "INSERT INTO series (id, name, source) VALUES (?, ?, ?)",
                                    {issue, name, name + ".zip"});
            for (int k = 1; k <= 2; ++k, ++id) {
                const std::string path = name + "/" + std::to_string(id) + "/";
                // Ids run on across the issues: 100 and 101 in issue 10, 102 and 103 in 20, 104
                // and 105 in 30, 106 and 107 in 40. The null for issue 20 is written out because
                // patchColumns declares percent with a default of 0.
                SQLiteHelper::execQuery(catalog(),
                                        "INSERT INTO scanword (id, name, path, series_id, percent) VALUES (?, 'x', ?, ?, ?)",
                                        {id, path, issue, issue == 20 ? engine::Value() : engine::Value(k == 1 ? 0 : 40)});
                fs::create_directories(docs / path);
                std::ofstream(docs / path / "data.json") << "[]";
                std::ofstream(docs / path / "save_v2") << "[]";
            }
        }
        // Puzzle 100 alone gets a file named "save", so purging issue 10 has to split: folder 101
        // goes whole, folder 100 stays with this one file.
        std::ofstream(docs / "issue10" / "100" / "save") << "old progress";
        // In order: an absolute path, a climb out of docs, a bare name that is a regular file, and
        // a path whose first part is the database file. Status 1 keeps these issues from being
        // passed over as untouched.
        const char* hostile[] = {"/etc/x/", "../outside/1/", "x", "catalog.db/1/"};
        for (int i = 0; i < 4; ++i) {
            SQLiteHelper::execQuery(catalog(), "INSERT INTO series (id, name) VALUES (?, 'h')", {i + 1});
            SQLiteHelper::execQuery(catalog(),
                                    "INSERT INTO scanword (id, name, path, series_id, status) VALUES (?, 'h', ?, ?, 1)",
                                    {200 + i, std::string(hostile[i]), i + 1});
        }
        std::ofstream(docs / "x") << "a file named like a folder";
        fs::create_directories(outside / "1");
        std::ofstream(outside / "1" / "data.json") << "[]";
    }
    bool has(const std::string& rel) const { return fs::exists(docs / rel); }
    // Ordering by id makes two dumps comparable as text, and SELECT * means a changed percent or
    // status shows up as well as a lost row.
    std::string rows() {
        return engine::Value(SQLiteHelper::execQuery(catalog(), "SELECT * FROM scanword ORDER BY id")).dump();
    }
    // Advances by 400 for a fade of 300, so the transition is over before a test taps.
    void open() {
        engine::scene::Options o;
        o.effect = "fade";
        o.time = 300;
        o.isModal = true;
        engine::scene::showOverlay(Purge::kSceneName, o);
        h.advance(400);
    }
};

TEST_F(PurgeDialogTest, KeepsTheNewestIssuesAndWhatMustStay) {
    struct Case {
        const char* keep;
        bool ok;
        std::vector<std::string> gone;  // issue folders deleted
    };
    // Thirty nines don't fit in a 64-bit integer, yet the count must be accepted and keep
    // everything. The string has to outlive the table, which holds only its pointer.
    const std::string big(30, '9');
    // Higher ids count as newer. Keeping 2 spares 40 and 30 and purges 10; keeping 0 purges 10, 30
    // and 40. Issue 20 survives both as untouched.
    const Case cases[] = {
        {"2", true, {"issue10/101"}},
        {"0", true, {"issue10/101", "issue30", "issue40"}},
        {"4", true, {}},
        {"8", true, {}},
        {big.c_str(), true, {}},
        {"", false, {}},
        {" ", false, {}},
        {"abc", false, {}},
        {"-1", false, {}},
        {"1.5", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.keep + "\"");
        build();
        const std::string before = rows();
        EXPECT_EQ(Purge::purge(c.keep), c.ok);
        for (const char* folder : {"issue10/101", "issue20", "issue30", "issue40"}) {
            const bool gone = std::find(c.gone.begin(), c.gone.end(), folder) != c.gone.end();
            EXPECT_EQ(has(folder), !gone) << folder;
        }
        // This works as a flag because each non-empty list in the table includes issue10/101.
        const bool issue10Purged = !c.gone.empty();
        // "save" stays with the folders that hold it; "save_v2" and the puzzle go.
        EXPECT_TRUE(has("issue10/100/save"));
        EXPECT_EQ(has("issue10/100/save_v2"), !issue10Purged);
        EXPECT_EQ(has("issue10/100/data.json"), !issue10Purged);
        EXPECT_TRUE(has("issue20/102/data.json")) << "an issue without progress keeps its folder";
        // Hostile paths delete nothing: not above the documents, not a file, not the documents.
        EXPECT_TRUE(fs::exists(outside / "1" / "data.json"));
        EXPECT_TRUE(has("x"));
        EXPECT_TRUE(has("catalog.db"));
        EXPECT_EQ(rows(), before) << "no catalogue row changes";
    }
}

TEST_F(PurgeDialogTest, TheDialogAsksForDigitsAndClosesAfterThePurge) {
    engine::widget::installNativeViews();  // the field drawn as on the phone, for the screenshot
    open();
    ASSERT_EQ(h.overlay(), Purge::kSceneName);
    auto field = Purge::field();
    ASSERT_TRUE(field);
    EXPECT_EQ(field->text, "2");
    EXPECT_EQ(field->inputType, "number");

    field->text = "abc";
    ASSERT_TRUE(h.tap(h.findById("deleteScanwords:ok")));
    ASSERT_EQ(engine::native::pendingAlerts().size(), 1u);
    EXPECT_EQ(engine::native::topAlert()->title, "Ошибка");
    EXPECT_EQ(engine::native::topAlert()->message, "Введите количество удаляемых сканвордов!");
    EXPECT_EQ(engine::native::topAlert()->buttons, std::vector<std::string>{"OK"});
    engine::native::answerAlert(1);
    EXPECT_EQ(h.overlay(), Purge::kSceneName) << "the dialog stays";
    EXPECT_TRUE(has("issue10/101/data.json"));

    // The picture goes to a "screenshots" folder beside the resource folder, so the test needs
    // this variable set.
    const char* res = std::getenv("TARVEL_RESOURCE_DIR");
    ASSERT_TRUE(res);
    const auto shots = fs::path(res).parent_path() / "screenshots";
    fs::create_directories(shots);
    field->text = "2";
    EXPECT_TRUE(h.screenshot((shots / "purge-dialog.png").string()));

    ASSERT_TRUE(h.tap(h.findById("deleteScanwords:ok")));
    h.advance(100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_FALSE(has("issue10/101"));
    EXPECT_TRUE(has("issue30/104/data.json"));
    EXPECT_FALSE(Purge::field()) << "the field goes with the dialog";

    // "Отмена" and a tap on the shade close it and delete nothing.
    for (bool shade : {false, true}) {
        SCOPED_TRACE(shade ? "shade" : "Отмена");
        open();
        // A purge with 0 would delete issue 30, which the earlier purge with 2 spared. Folder 104
        // still being there shows that neither way out started one.
        Purge::field()->text = "0";
        ASSERT_TRUE(shade ? h.tap(160, 15) : h.tap(h.findById("deleteScanwords:cancel")));
        h.advance(100);
        EXPECT_EQ(h.overlay(), "");
        EXPECT_TRUE(has("issue30/104/data.json"));
    }
}

}  // namespace
