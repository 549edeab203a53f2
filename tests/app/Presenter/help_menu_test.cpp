// The play menu's two help items on an open puzzle, with the real share
// module and the VK prompt in place.
#include "Libs/FeedbackDialog.h"
#include "Libs/ShareContent.h"
#include "Overlay/askVK.h"
#include "app/Presenter/PlayFixture.h"
#include "const.h"
#include "engine/native/Native.h"

using namespace play;
namespace P = ScanwordPresenter;
namespace native = engine::native;

// Runs the two help handlers on an open puzzle and reads what reached the native layer: an opened
// URL for one, share requests for the other. SetUp loads the settings, then puts the app's own
// share function among the fixture's recorders, and registers the prompt's scene so that it can be
// shown. The native lists grow through a test, so each index counts from that test's start.
class HelpMenuTest : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        Const::loadSettings(engine::system::pathForFile("settings.json", engine::system::BaseDir::Resource));
        // Everything recorded as the fixture sets it, but the share sheet the app's own.
        auto kept = P::getVaribles();
        // The order matters: reset() replaces the whole set of variables, so the fixture's set is
        // copied first, share is picked out of the fresh set, and the copy goes back with that one
        // member changed. Without the copy the recorders, such as the one filling toasts, would be
        // lost.
        P::reset();
        auto share = P::getVaribles().share;
        P::getVaribles() = kept;
        P::getVaribles().share = share;
        Overlay::askVK::registerScene();
    }
    void TearDown() override {
        PlayTest::TearDown();
        Const::resetSettings();
    }
};

TEST_F(HelpMenuTest, AskVkFadesInAndOut) {
    open(kCross);
    // Both buttons close the prompt, but only "askVK:go" opens a page, so the one URL expected
    // after the loop covers both rounds. The second round also shows that the prompt can be opened
    // again after closing.
    for (const char* pressed : {"askVK:go", "askVK:close"}) {
        SCOPED_TRACE(pressed);
        P::onTouchAskVK(ended());
        h.advance(150);
        ASSERT_EQ(h.overlay(), Overlay::askVK::kSceneName);
        auto question = h.findByText("Спросить подсказку в группе ВК?", false);
        ASSERT_NE(question, nullptr);
        h.advance(200);
        ASSERT_TRUE(h.tap(h.findById(pressed)));
        // The fade-out is pinned between two moments: 299 ms after the tap the overlay is still
        // reported, at 349 ms it is gone.
        h.advance(299);
        EXPECT_EQ(h.overlay(), Overlay::askVK::kSceneName);
        h.advance(50);
        EXPECT_EQ(h.overlay(), "");
    }
    EXPECT_EQ(native::openedURLs(), std::vector<std::string>{FeedbackDialog::communityPage()});
    h.screenshot((fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                  "screenshots" / "askVK-over-play.png")
                     .string());
}

TEST_F(HelpMenuTest, AskingFriendsSharesThroughThePhone) {
    open(kCross);
    // No cell is selected yet, so the request ends in a toast and nothing is shared.
    P::onTouchRequestHelp(ended());
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].message, "Выберите слово или картинку.");
    EXPECT_TRUE(native::shareRequests().empty());

    // The picture clue: without its file the request goes as text alone.
    P::onTapCell(3, 1);
    P::onTouchRequestHelp(ended());
    ASSERT_EQ(native::shareRequests().size(), 1u);
    EXPECT_EQ(native::shareRequests()[0].message, "Подскажите, что изображено на картинке?");
    EXPECT_TRUE(native::shareRequests()[0].images.empty());
    // The cell stays selected and the puzzle is not reopened: the picture is looked for at each
    // request.
    writeFile("puzzles/cross/hedgehog.jpg", "jpeg");
    P::onTouchRequestHelp(ended());
    ASSERT_EQ(native::shareRequests().size(), 2u);
    ASSERT_EQ(native::shareRequests()[1].images.size(), 1u);
    EXPECT_EQ(native::shareRequests()[1].images[0].filename, "puzzles/cross/hedgehog.jpg");

    // A text clue with 3 of 6 letters open.
    writeFile("puzzles/six/data.json",
              "[[1, \"Столица\", 0, 0, 1, 1, \"ЛОНДОН\", 1, 0, \"h\", 1],"
              "[null,\"\",1,0],[null,\"\",2,0],[null,\"\",3,0],[null,\"\",4,0],[null,\"\",5,0],[null,\"\",6,0]]");
    sql("INSERT INTO scanword (id, name, path, series_id) VALUES (9, 'Шесть', 'puzzles/six/', 1)");
    // The save opens columns 2, 4 and 6. The clue sits in column 1 and its word starts in column
    // 2, so these are letters 1, 3 and 5 of ЛОНДОН; closed letters turn into asterisks, giving
    // Л*Н*О*.
    writeFile("puzzles/six/save_v2",
              "[{\"row\":1,\"col\":2,\"letter\":\"Л\"},{\"row\":1,\"col\":4,\"letter\":\"Н\"},"
              "{\"row\":1,\"col\":6,\"letter\":\"О\"}]");
    open(9);
    P::onTapCell(1, 1);
    P::onTouchRequestHelp(ended());
    ASSERT_EQ(native::shareRequests().size(), 3u);
    EXPECT_EQ(native::shareRequests()[2].service, "share");
    EXPECT_EQ(native::shareRequests()[2].message,
              "Столица - это?\nСлово: Л*Н*О*\nZadezavuz: " + Const::setting("STORE_LINK").asText());
}
