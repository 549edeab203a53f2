// The win feedback presenters and the two play-time overlays' presenters,
// against the loopback game server, signed in and signed out.
#include <gtest/gtest.h>

#include <fstream>

#include "app/CatalogFixture.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Presenter/Win/MarkAndComment.h"
#include "Presenter/Win/Phrases.h"
#include "Presenter/Win/ProposeQuestion.h"
#include "Presenter/Win/SelectQuestion.h"
#include "Presenter/Win/winQuestionOptions.h"
#include "Presenter/WordSuggestionPresenter.h"
#include "Presenter/ZoomImagePresenter.h"
#include "SQLiteHelper.h"
#include "app/ServicesFixture.h"
#include "engine/data/Utf8.h"
#include "engine/display/Screen.h"
#include "func.h"

using engine::Value;
namespace fs = std::filesystem;
namespace sc = engine::scene;

namespace {

// Builds the event a scene would hand to a presenter. Without params it carries an empty object,
// which is how the tests below open a screen with no puzzle id and no picks.
sc::SceneEvent event(const std::string& name, const std::string& phase, Value params = Value::object()) {
    sc::SceneEvent e;
    e.name = name;
    e.phase = phase;
    e.params = std::move(params);
    return e;
}

// The game server receives texts in Base64.
std::string decoded(const nlohmann::json& field) { return func::decodeFromBase64(field.get<std::string>()); }

engine::display::TouchEvent touch(const std::string& phase) {
    engine::display::TouchEvent t;
    t.phase = phase;
    return t;
}

engine::native::UserInputEvent input(const std::string& phase, const std::string& text = "") {
    engine::native::UserInputEvent e;
    e.phase = phase;
    e.text = text;
    return e;
}

// Records what the presenter shows and answers its one question, the comment text, with a fixed
// string. The mark starts at -1 so that a mark never set differs from a mark of 0.
struct FakeMarkView : MarkAndComment::IView {
    std::string phrase, began, total, best, comment = "Хороший сканворд";
    int mark = -1, scrolls = 0;
    void setTopPhrase(const std::string& t) override { phrase = t; }
    void setBeganTime(const std::string& t) override { began = t; }
    void setTotalTime(const std::string& t) override { total = t; }
    void setBestTime(const std::string& t) override { best = t; }
    void setMark(int m) override { mark = m; }
    void scrollToInputField(const engine::native::UserInputEvent&) override { ++scrolls; }
    std::string getCommentBoxText() override { return comment; }
};

// An empty selected stands for a player who has not chosen yet. Tests fill it before they tap the
// next button, because the presenter asks the view for the choice.
struct FakeSelectView : SelectQuestion::IView {
    Value heading;
    std::vector<std::string> items;
    std::optional<std::string> selected;
    void createWindow(const Value& h) override { heading = h; }
    void createListQuestions(const std::vector<std::string>& i) override { items = i; }
    std::optional<std::string> getSelectedWord() override { return selected; }
};

struct FakeProposeView : ProposeQuestion::IView {
    Value word;
    int thanks = 0;
    void setWordForReplace(const Value& w) override { word = w; }
    void showThanksToast() override { ++thanks; }
};

// Counts the calls instead of only noting them, so a test can tell one close of the overlay from
// two.
struct FakeSuggestionScene : WordSuggestionPresenter::IScene {
    int built = 0, cleaned = 0, left = 0;
    std::string word;
    void createUI() override { ++built; }
    void setSuggestionWord(const std::string& w) override { word = w; }
    void cleanTextBox() override { ++cleaned; }
    void leaveOverlay() override { ++left; }
};

// Every test gets a catalogue of its own in the documents folder. Puzzle 2 is the one being left,
// and puzzle 3 exists to supply a better time.
class WinTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        // The folder has to exist before the catalogue opens, since the database file is created
        // inside it.
        fs::create_directories(docs());
        ASSERT_TRUE(catalog().open((docs() / "catalog.db").string()));
        fixture::makeCatalog(catalog(), 3, 1);
        // 3725 seconds is 1 h 2 min 5 s, shown as 01:02:05. Puzzle 3 gets 59 seconds, so the best
        // time on the screen must come from another row than the total time.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET solving_time = 3725, solving_start = 0, percent = 100 "
                                           "WHERE id = 2");
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET solving_time = 59, percent = 100 WHERE id = 3");
        game->addUser({"7", "Аня", "h+/="});
    }
    fs::path docs() const { return dir / "data" / "Documents"; }
    void writeData(const std::string& folder, const std::string& json) {
        fs::create_directories(docs() / folder);
        std::ofstream(docs() / folder / "data.json") << json;
    }
    // Takes a pointer to one of the store's lists and returns a copy made under the store's mutex.
    // The test can then read the copy without holding the lock, while the server may go on writing
    // to the original.
    std::vector<nlohmann::json> recorded(std::vector<nlohmann::json> devserver::GameServerStore::*field) {
        std::lock_guard<std::mutex> lock(game->mu);
        return (*game).*field;
    }
};

}  // namespace

TEST(WinTexts, DurationsAndStartsAreWrittenAsTheScreenShowsThem) {
    // Hours neither wrap at 24 nor stop at two digits: 360000 / 3600 = 100, written as 100:00:00.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "00:00:00"}, {59, "00:00:59"}, {3600, "01:00:00"}, {3725, "01:02:05"}, {360000, "100:00:00"}};
    for (const auto& [seconds, text] : cases) EXPECT_EQ(MarkAndComment::formatDuration(seconds), text) << seconds;
    // A start of 0 means no start was recorded and gives zeros, not the date 01.01.1970.
    EXPECT_EQ(MarkAndComment::formatStart(0), "00:00:00");
    // Only the length is compared, because the hour, and even the day, of this moment depends on
    // the time zone of the machine.
    EXPECT_EQ(MarkAndComment::formatStart(86400 * 365).size(), std::string("01.01.1971 00:00:00").size());
}

TEST(WinTexts, TheAnswerLineTakesTheFirstRunOfCapitals) {
    // The run ends at the first character that is not a capital, so the capitals in "Колючий
    // Зверь" add nothing. Ё lies outside the А to Я range in Unicode and Latin letters outside
    // Cyrillic, hence a case for both. Text without capitals and values that are not text leave
    // the bare prefix.
    const std::pair<Value, const char*> cases[] = {
        {"АИСТ - Птица на крыше", "К СЛОВУ АИСТ"},
        {"ЁЖ - Колючий Зверь", "К СЛОВУ ЁЖ"},
        {"TAXI - Такси по-английски", "К СЛОВУ TAXI"},
        {"без заглавных", "К СЛОВУ "},
        {"", "К СЛОВУ "},
        {Value(), "К СЛОВУ "},
        {Value(5), "К СЛОВУ "},
    };
    for (const auto& [word, text] : cases) EXPECT_EQ(ProposeQuestion::wordForReplaceText(word), text) << word.toString();
}

TEST(WinTexts, PhrasesAreCongratulationsAndStayWithinASecond) {
    engine::Runtime::reset(true);
    ASSERT_EQ(Phrases::all().size(), 32u);
    for (const auto& p : Phrases::all()) {
        // Length is counted in characters, since a Cyrillic letter takes two bytes in UTF-8 and
        // the byte size would be nearly double.
        const size_t n = engine::data::utf8::chars(p).size();
        EXPECT_GE(n, 4u) << p;
        EXPECT_LE(n, 46u) << p;
        EXPECT_EQ(p.back(), '!') << p;
    }
    // Two calls in a row must agree, so code that asks twice within a moment shows the same
    // phrase.
    EXPECT_EQ(Phrases::getPhrase(), Phrases::getPhrase());
    EXPECT_EQ(winQuestionOptions::heading("worst").size(), 2u);
    EXPECT_EQ(winQuestionOptions::heading("best").asArray()[0].size(), 2u);
}

// An entry of data.json is an array whose second element is the clue and whose seventh is the
// answer. The list shows them as "answer - clue". An entry where either is absent, empty or not
// text is dropped, and the good entries beside it stay.
TEST_F(WinTest, TheAnswerListReadsOnlyWhatItCanTrust) {
    struct Case {
        const char* what;
        const char* json;  // nullptr: no file
        std::vector<std::string> expected;
    };
    // A clue that names a picture is left out and the answer stands alone. The endings png, jpg
    // and jpeg count in lower case even without a dot, as "xjpeg" shows, while "p.bmp" and "P.PNG"
    // are kept as ordinary clues. In text clues a hyphen before a line break joins the two halves
    // ("живот-" and "ное" give "животное"), repeated spaces become one, and " ~ " becomes a
    // hyphen.
    const Case cases[] = {
        {"missing file", nullptr, {}},
        {"not JSON", "{{[", {}},
        {"an object", "{\"a\": 1}", {}},
        {"entries that are not arrays or lack texts",
         "[5, \"x\", {\"1\": 2}, [1, 2, 3, 4, 5, 6, 7], [1, 7, 3, 4, 5, 6, \"ОК\"], [1, \"Да\", 3, 4, 5, 6, 8],"
         " [1, \"Птица\", 3, 4, 5, 6, \"АИСТ\"]]",
         {"АИСТ - Птица"}},
        {"empty texts", "[[1, \"\", 3, 4, 5, 6, \"ЛЕС\"], [1, \"Чаща\", 3, 4, 5, 6, \"\"]]", {}},
        {"pictures", "[[1, \"pic/a.png\", 3, 4, 5, 6, \"КОТ\"], [1, \"xjpeg\", 3, 4, 5, 6, \"ПЁС\"],"
                     " [1, \"p.jpg\", 3, 4, 5, 6, \"ЁЖ\"], [1, \"p.bmp\", 3, 4, 5, 6, \"ЁЛКА\"],"
                     " [1, \"P.PNG\", 3, 4, 5, 6, \"ДОМ\"]]",
         {"ЁЖ", "ЁЛКА - p.bmp", "ДОМ - P.PNG", "КОТ", "ПЁС"}},
        {"clue lines and byte order",
         "[[1, \"Рогатое  живот-\\nное\", 3, 4, 5, 6, \"ЯК\"], [1, \"Колючий\", 3, 4, 5, 6, \"ЁЖ\"],"
         " [1, \"Птица ~ на крыше\", 3, 4, 5, 6, \"АИСТ\"]]",
         {"ЁЖ - Колючий", "АИСТ - Птица-на крыше", "ЯК - Рогатое животное"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has its own folder, list1/, list2/ and so on, so the case without a file
        // cannot pick up one written for another case.
        const std::string folder = "list" + std::to_string(++n) + "/";
        if (c.json) writeData(folder, c.json);
        // The order is by bytes, not by the alphabet. Ё is D0 81 in UTF-8 and А is D0 90, so ЁЖ
        // comes before АИСТ, and ЯК comes last.
        EXPECT_EQ(SelectQuestion::answerList(folder), c.expected);
    }
    // A folder that climbs upwards or begins at the root gives an empty list, as a missing file
    // does.
    EXPECT_TRUE(SelectQuestion::answerList("../outside/").empty());
    EXPECT_TRUE(SelectQuestion::answerList("/etc/").empty());
    // The puzzle's own folder comes from its catalogue row.
    writeData("issue1/2/", "[[1, \"Колючий\", 3, 4, 5, 6, \"ЁЖ\"]]");
    EXPECT_EQ(SelectQuestion::answerListOf(2), std::vector<std::string>{"ЁЖ - Колючий"});
    // The same rule holds when the folder comes from the catalogue row instead of from the caller.
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET path = '../../etc/' WHERE id = 1");
    EXPECT_TRUE(SelectQuestion::answerListOf(1).empty());
}

TEST_F(WinTest, MarkAndCommentSendsForASignedInPlayerOnly) {
    // The signed-in round runs first, while the server's request count is still zero, so waiting
    // for 3 means exactly the requests of this round.
    for (bool signedInRun : {true, false}) {
        SCOPED_TRACE(signedInRun ? "signed in" : "signed out");
        {
            // The lock lives only in this block. Held any longer it would block the server, which
            // needs the same mutex to record what arrives.
            std::lock_guard<std::mutex> lock(game->mu);
            game->times.clear();
            game->marks.clear();
            game->comments.clear();
        }
        user() = Value::object();
        if (signedInRun) signIn();
        // The first round stores the server's average in this row. Setting it back to 0 lets the
        // check after the loop show that the signed-out round wrote nothing.
        SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET mark = 0 WHERE id = 2");
        auto view = std::make_shared<FakeMarkView>();
        MarkAndComment::create(view, event("create", "", Value::object({{"scanword_id", 2}})));
        MarkAndComment::onShow(event("show", "will"));
        EXPECT_EQ(view->total, "01:02:05");
        EXPECT_EQ(view->began, "00:00:00");
        EXPECT_EQ(view->best, "00:00:59");
        EXPECT_FALSE(view->phrase.empty());
        // The tapped star is known by the id of the event's target, so star 3 gives mark 3. The
        // mark is shown at once and sent only when the screen hides.
        EXPECT_TRUE(MarkAndComment::onTapButtonMark(Value::object({{"target", Value::object({{"id", 3}})}})));
        EXPECT_EQ(view->mark, 3);
        // Only the start of editing scrolls the window to the field.
        MarkAndComment::onTapInputField(input("ended"));
        EXPECT_EQ(view->scrolls, 0);
        MarkAndComment::onTapInputField(input("began"));
        EXPECT_EQ(view->scrolls, 1);
        // Hiding is what sends: the solving time, the mark and the comment, one request for each.
        // Signed out, none of the three goes.
        MarkAndComment::onHide(event("hide", "will"));
        ASSERT_TRUE(settle(signedInRun ? 3 : 0));
        std::lock_guard<std::mutex> lock(game->mu);
        EXPECT_EQ(game->times.size(), signedInRun ? 1u : 0u);
        EXPECT_EQ(game->marks["2"].size(), signedInRun ? 1u : 0u);
        EXPECT_EQ(game->comments["2"].size(), signedInRun ? 1u : 0u);
        if (signedInRun) {
            // The time travels as text in whole seconds, not in the form shown on the screen.
            EXPECT_EQ(game->times[0]["solving_time"], "3725");
            EXPECT_EQ(decoded(game->comments["2"][0]["comment"]), "Хороший сканворд");
        }
    }
    // The reply's average mark is the puzzle's mark in the catalogue.
    Value row = SQLiteHelper::execQuery(catalog(), "SELECT mark FROM scanword WHERE id = 2")[0];
    EXPECT_EQ(row.get("mark").asNumber(), 0) << "signed out: nothing stored";
    user() = Value::object();
    signIn();
    // The store's marks were emptied at the start of the signed-out round and none came since, so
    // this 5 is the puzzle's only mark and the average is 5 / 1.
    auto view = std::make_shared<FakeMarkView>();
    MarkAndComment::create(view, event("create", "", Value::object({{"scanword_id", 2}})));
    MarkAndComment::onTapButtonMark(Value::object({{"target", Value::object({{"id", 5}})}}));
    MarkAndComment::onHide(event("hide", "will"));
    ASSERT_TRUE(settle(server.requestCount() + 3));
    row = SQLiteHelper::execQuery(catalog(), "SELECT mark FROM scanword WHERE id = 2")[0];
    EXPECT_DOUBLE_EQ(row.get("mark").asNumber(), 5);  // the server's average of its one mark
}

// Leaving without a star sends no mark (0 is no mark), the comment all the same;
// an own clue left empty is still sent with both picks.
TEST_F(WinTest, NoStarSendsNoMarkAndAnEmptyOwnClueIsSent) {
    signIn();
    auto view = std::make_shared<FakeMarkView>();
    MarkAndComment::create(view, event("create", "", Value::object({{"scanword_id", 2}})));
    MarkAndComment::onHide(event("hide", "will"));
    // Two requests remain, the solving time and the comment.
    ASSERT_TRUE(settle(2));
    // The extra half second gives an unwanted third request time to arrive. Without it the check
    // for no marks could pass merely by being early.
    engine::runtime().advance(500);
    {
        std::lock_guard<std::mutex> lock(game->mu);
        EXPECT_TRUE(game->marks["2"].empty());
        EXPECT_EQ(game->comments["2"].size(), 1u);
    }

    auto propose = std::make_shared<FakeProposeView>();
    const Value picks = Value::object({{"worst", "ЁЖ - Колючий"}, {"best", "АИСТ - Птица"}});
    // The picks are handed over directly, in the form the two picker screens would leave them.
    ProposeQuestion::create(propose, event("create", "", Value::object({{"scanword_id", 2}, {"questionData", picks}})));
    // No text event came before this tap, so the presenter has no clue and sends an empty one.
    ProposeQuestion::onTapButtonSendProposeQuestion(touch("ended"));
    ASSERT_TRUE(settle(server.requestCount() + 1));
    engine::runtime().advance(500);
    auto questions = recorded(&devserver::GameServerStore::questions);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(decoded(questions[0]["worst_question"]), "ЁЖ - Колючий");
    EXPECT_EQ(decoded(questions[0]["best_question"]), "АИСТ - Птица");
    EXPECT_EQ(decoded(questions[0]["user_question"]), "");
}

TEST_F(WinTest, AMalformedMarkEventRaisesItsMessage) {
    auto view = std::make_shared<FakeMarkView>();
    MarkAndComment::create(view, event("create", ""));
    // A missing puzzle id reads as 0 and is not an error at creation.
    EXPECT_EQ(MarkAndComment::scanwordId(), 0);
    // The checks go from the outside in: the event, then its target, then the id. The id "3" is
    // refused because text is not converted to a number.
    const std::pair<Value, const char*> cases[] = {
        {Value(1), "MarkAndComment.onTapButtonMark event is not table"},
        {Value::object(), "MarkAndComment.onTapButtonMark event.target is not table"},
        {Value::object({{"target", Value::object({{"id", "3"}})}}),
         "MarkAndComment.onTapButtonMark event.target.id is not number"},
    };
    for (const auto& [ev, message] : cases) {
        try {
            MarkAndComment::onTapButtonMark(ev);
            ADD_FAILURE() << "no error for " << message;
        } catch (const std::exception& e) {
            // The message is searched for inside the error text, so anything the error adds around
            // it does not matter.
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << e.what();
        }
    }
}

// Walks the whole chain: pick the worst clue, pick the best, then write one's own. The picks pass
// from screen to screen in questionData, and nothing is sent until the last screen.
TEST_F(WinTest, TheQuestionChainSendsBothPicksAndTheClueOnce) {
    writeData("issue1/2/", "[[1, \"Колючий\", 3, 4, 5, 6, \"ЁЖ\"], [1, \"Птица\", 3, 4, 5, 6, \"АИСТ\"]]");
    int nexts = 0;
    // The listener stands in for the code that opens the next screen. It holds nexts by reference,
    // so the count must outlive the presenter's use of it.
    Value next = Value([&](const engine::Array&) {
        ++nexts;
        return Value();
    });
    auto worst = std::make_shared<FakeSelectView>();
    // Without questionData the picker asks for the worst clue. Once a worst pick is passed in, the
    // same presenter asks for the best.
    SelectQuestion::create(worst, event("create", "", Value::object({{"scanword_id", 2}, {"listener", next}})));
    EXPECT_EQ(SelectQuestion::mode(), "worst");
    EXPECT_EQ(worst->heading.toJson(), winQuestionOptions::heading("worst").toJson());
    EXPECT_EQ(worst->items, (std::vector<std::string>{"ЁЖ - Колючий", "АИСТ - Птица"}));
    worst->selected = "ЁЖ - Колючий";
    SelectQuestion::onTapButtonNext(touch("ended"));
    SelectQuestion::onTapButtonNext(touch("ended"));  // a second tap while it closes
    EXPECT_EQ(nexts, 1);

    auto best = std::make_shared<FakeSelectView>();
    // Creating the presenter anew also lifts the block on a second tap, so the next button works
    // again on this screen.
    SelectQuestion::create(best, event("create", "", Value::object({{"scanword_id", 2}, {"listener", next},
                                                                    {"questionData", SelectQuestion::questionData()}})));
    EXPECT_EQ(SelectQuestion::mode(), "best");
    EXPECT_EQ(best->heading.toJson(), winQuestionOptions::heading("best").toJson());
    best->selected = "АИСТ - Птица";
    // A touch that has only begun does nothing; the step is taken when it ends.
    SelectQuestion::onTapButtonNext(touch("began"));
    EXPECT_EQ(nexts, 1);
    SelectQuestion::onTapButtonNext(touch("ended"));
    EXPECT_EQ(nexts, 2);

    auto propose = std::make_shared<FakeProposeView>();
    ProposeQuestion::create(propose, event("create", "", Value::object({{"scanword_id", 2},
                                                                        {"questionData", SelectQuestion::questionData()}})));
    ProposeQuestion::onShow(event("show", "will"));
    // The clue to be replaced is the worst pick, not the best.
    EXPECT_EQ(propose->word.asText(), "ЁЖ - Колючий");
    // The & and % signs have a meaning of their own in a form body, so they show whether the clue
    // reaches the server unchanged.
    ProposeQuestion::proposeTextListener(input("editing", "Зверь с иголками & 100 % колючий"));
    ProposeQuestion::onTapButtonSendProposeQuestion(touch("ended"));
    // The second tap must cause neither a second request nor a second toast, as the counts below
    // check.
    ProposeQuestion::onTapButtonSendProposeQuestion(touch("ended"));
    ASSERT_TRUE(settle(1));
    engine::runtime().advance(500);
    auto questions = recorded(&devserver::GameServerStore::questions);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(decoded(questions[0]["worst_question"]), "ЁЖ - Колючий");
    EXPECT_EQ(decoded(questions[0]["best_question"]), "АИСТ - Птица");
    EXPECT_EQ(decoded(questions[0]["user_question"]), "Зверь с иголками & 100 % колючий");
    EXPECT_EQ(propose->thanks, 1);
}

TEST_F(WinTest, SkippingFollowsTheScreensRules) {
    // The picker without both picks sends nothing; with both it sends them.
    auto view = std::make_shared<FakeSelectView>();
    SelectQuestion::create(view, event("create", ""));
    SelectQuestion::onTapBack(touch("ended"));
    // Both keys are present with empty texts. The presenter goes by the keys and not by what they
    // hold: the mode is "best", and going back sends the pair.
    auto both = Value::object({{"worst", ""}, {"best", ""}});
    SelectQuestion::create(view, event("create", "", Value::object({{"questionData", both}})));
    EXPECT_EQ(SelectQuestion::mode(), "best");
    SelectQuestion::onTapBack(touch("began"));
    SelectQuestion::onTapBack(touch("ended"));
    // The proposal screen's skip sends nothing.
    auto propose = std::make_shared<FakeProposeView>();
    ProposeQuestion::create(propose, event("create", "", Value::object({{"questionData", both}})));
    ProposeQuestion::onShow(event("show", "will"));
    EXPECT_EQ(propose->word.asText(), "");
    ProposeQuestion::onTapBack(touch("ended"));
    // The one request expected comes from the picker's second back tap. The half second after it
    // would reveal a request from the proposal screen's skip.
    ASSERT_TRUE(settle(1));
    engine::runtime().advance(500);
    EXPECT_EQ(recorded(&devserver::GameServerStore::questions).size(), 1u);
}

TEST_F(WinTest, TheSuggestionOverlaySendsOneClueIntact) {
    auto scene = std::make_shared<FakeSuggestionScene>();
    WordSuggestionPresenter::init(scene);
    WordSuggestionPresenter::createUI();
    // Building the screen and choosing the word are separate calls; the word reaches the scene
    // here.
    WordSuggestionPresenter::updateUI();
    EXPECT_EQ(scene->built, 1);
    EXPECT_FALSE(scene->word.empty());
    WordSuggestionPresenter::onInputText(input("editing", "что-то"));
    // Another word: the box empties and the kept text goes.
    std::string before = scene->word;
    // The next word may happen to equal the current one, so the tap is repeated until it differs,
    // at most 20 times.
    for (int i = 0; i < 20 && scene->word == before; ++i) WordSuggestionPresenter::onTouchNext(touch("ended"));
    EXPECT_NE(scene->word, before);
    EXPECT_GE(scene->cleaned, 1);
    EXPECT_FALSE(WordSuggestionPresenter::text().has_value());
    WordSuggestionPresenter::onInputText(input("editing", "вода & огонь = пар"));
    // The "ended" event carries an empty text here. It must not replace the text kept from the
    // last "editing" event.
    WordSuggestionPresenter::onInputText(input("ended"));
    EXPECT_EQ(WordSuggestionPresenter::text().value_or(""), "вода & огонь = пар");
    EXPECT_TRUE(WordSuggestionPresenter::onTouchSubmit(touch("ended")));
    // The second tap is still reported as handled, but it sends nothing and does not close the
    // overlay again.
    EXPECT_TRUE(WordSuggestionPresenter::onTouchSubmit(touch("ended")));
    ASSERT_TRUE(settle(1));
    engine::runtime().advance(500);
    auto sent = recorded(&devserver::GameServerStore::suggestions);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].dump().find("вода & огонь = пар"), std::string::npos) << sent[0].dump();
    EXPECT_NE(sent[0].dump().find(scene->word), std::string::npos);
    EXPECT_EQ(scene->left, 1);

    // The close icon sends nothing.
    auto other = std::make_shared<FakeSuggestionScene>();
    // A new init starts afresh, so the submit of the first overlay does not block this one.
    WordSuggestionPresenter::init(other);
    WordSuggestionPresenter::updateUI();
    WordSuggestionPresenter::onInputText(input("editing", "не отправлять"));
    // The beginning of the touch is taken, so it returns true, yet the overlay stays open until
    // the touch ends.
    EXPECT_TRUE(WordSuggestionPresenter::onTouchClose(touch("began")));
    EXPECT_EQ(other->left, 0);
    WordSuggestionPresenter::onTouchClose(touch("ended"));
    // After closing, a submit with text still typed in is ignored.
    WordSuggestionPresenter::onTouchSubmit(touch("ended"));
    // No request is expected, so there is no count to wait for. The test waits until nothing is
    // pending, for 2 seconds at most.
    engine::runtime().runUntil([] { return engine::net::pendingCount() == 0; }, 2000);
    EXPECT_EQ(other->left, 1);
    // The single suggestion is the one sent by the first overlay.
    EXPECT_EQ(recorded(&devserver::GameServerStore::suggestions).size(), 1u);
}

TEST(ZoomImage, FitImageKeepsProportionsInTheSquareBox) {
    engine::Runtime::reset(true);
    struct Case {
        double w, h;
        bool enlarge;
        double ew, eh;
    };
    // The smaller of the two ratios scales both sides: 200x100 gives min(1.44, 2.88) = 1.44, so
    // 288x144. Without enlarge the ratio is capped at 1, so 100x100 keeps its size while 600x300
    // still shrinks by 0.48 to 288x144.
    const Case cases[] = {
        {200, 100, true, 288, 144}, {100, 400, true, 72, 288}, {100, 100, false, 100, 100}, {600, 300, false, 288, 144}};
    for (const auto& c : cases) {
        auto r = engine::display::newRect(nullptr, 0, 0, c.w, c.h);
        ZoomImagePresenter::fitImage(*r, 288, 288, c.enlarge);
        // Size times scale is the size on the screen, so the check holds whether fitting changes
        // the one or the other.
        EXPECT_NEAR(r->width() * r->xScale, c.ew, 1e-6) << c.w << "x" << c.h;
        EXPECT_NEAR(r->height() * r->yScale, c.eh, 1e-6) << c.w << "x" << c.h;
    }
    struct FakeZoom : ZoomImagePresenter::IScene {
        int left = 0;
        void leaveOverlay() override { ++left; }
    };
    auto z = std::make_shared<FakeZoom>();
    ZoomImagePresenter::init(z);
    for (const char* phase : {"began", "moved"}) ZoomImagePresenter::onTouch(touch(phase));
    EXPECT_EQ(z->left, 0);
    ZoomImagePresenter::onTouch(touch("ended"));
    EXPECT_EQ(z->left, 1);
}
