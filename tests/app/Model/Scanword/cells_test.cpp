/*
 * Checks letter and clue cells by themselves, without building a grid. Word makes a clue from an
 * answer and links it with its letters in both directions, so that typing, locking and moving
 * along the answer can be tried directly. Error tests start from a complete clue record and spoil
 * one field at a time. The fantom cells are checked for the two extra candidate answers they
 * carry.
 */
#include <gtest/gtest.h>

#include "Model/Scanword/Grid/Cells/LetterFantom.h"
#include "Model/Scanword/Grid/Cells/QuestionFantom.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

using namespace app::model;
using engine::Value;

namespace {

Value clueRecord(const std::string& text, const std::string& answer) {
    return Value::object({{"x", 1}, {"y", 1}, {"width", 1}, {"height", 1}, {"question", text}, {"answer", answer},
                          {"direction", "h"}, {"offsetX", 2}, {"offsetY", 1}, {"arrowType", 1}, {"id", 1}});
}

// A clue whose answer's letters are made and linked by hand.
struct Word {
    // Word owns both sides while they refer to each other by plain pointers, so a cell must not be
    // used after its Word is gone.
    std::unique_ptr<Question> clue;
    std::vector<std::unique_ptr<Letter>> letters;

    explicit Word(const std::string& answer, const std::string& text = "Клю") {
        clue = Question::create(clueRecord(text, answer));
        int i = 0;
        // Walks the UTF-8 text one letter at a time: "КОТ" is 6 bytes and takes three steps of 2.
        // The step is the size of the letter that fillChars has just set, so it must run first,
        // and an empty letter would keep the loop from moving on.
        for (const char* p = answer.c_str(); *p;) {
            ++i;
            // The clue sits in column 1, so letter i stands in column 1 + i.
            letters.push_back(Letter::create(Value::object({{"x", 1 + i}, {"y", 1}})));
            letters.back()->getQuesionsLinks().push_back(clue.get());
            letters.back()->fillChars(*clue, i);
            clue->addLetterCell(letters.back().get());
            p += letters.back()->getRightChar().size();
        }
    }
    // Counts from 1, like the letter positions of the clue; there is no check of the range.
    Letter* at(int i) { return letters[static_cast<size_t>(i - 1)].get(); }
    // Splits the typed text into letters by building a second Word. Letters beyond its end are
    // cleared: "ЛЕ" typed over "ЛЕД" leaves the third one empty.
    void type(const std::string& answer) {
        Word spelled(answer);
        for (size_t i = 0; i < letters.size(); ++i)
            letters[i]->setUserChar(i < spelled.letters.size() ? spelled.letters[i]->getRightChar() : "");
    }
};

// An empty result means that nothing was thrown; an exception of another type passes through and
// fails the test.
std::string errorText(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const engine::Error& e) {
        return e.what();
    }
    return "";
}

// The messages begin with a changing source position, so only their tails are compared. The size
// check comes first because the subtraction would wrap for a tail longer than the text.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

class CellsTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Runtime::reset(true); }
};

TEST_F(CellsTest, LetterStartsEmptyOneByOneAndLockingShowsTheRightLetter) {
    auto l = Letter::create(Value::object({{"x", 3}, {"y", 5}, {"width", 4}}));
    EXPECT_EQ(l->getX(), 3);
    EXPECT_EQ(l->getY(), 5);
    // The width of 4 in the record is ignored: a letter takes one square.
    EXPECT_EQ(l->getWidth(), 1);
    EXPECT_EQ(l->getHeight(), 1);
    EXPECT_EQ(l->getRightChar(), "");
    EXPECT_EQ(l->getUserChar(), "");
    EXPECT_TRUE(l->getQuesionsLinks().empty());
    EXPECT_FALSE(l->isLock());
    EXPECT_FALSE(l->getIndexChar());
    EXPECT_EQ(l->getType(), "letter");

    l->setRightChar("А");
    l->setUserChar("Б");
    // Either value of setLock puts the right letter in place of the user's, so unlocking does not
    // bring back what was typed.
    l->setLock(false);
    EXPECT_EQ(l->getUserChar(), "А");
    l->setUserChar("Б");
    l->setLock(true);
    EXPECT_TRUE(l->isLock());
    EXPECT_EQ(l->getUserChar(), "А");

    EXPECT_TRUE(endsWith(errorText([] { Letter::create(Value::object({{"y", 1}})); }),
                         ": Expected type number but got nil"));
    EXPECT_TRUE(endsWith(errorText([] { Letter::create(Value(5)); }), ": Expected type table but got number"));
    EXPECT_EQ(errorText([] { Letter::create(Value::object({{"x", 1}, {"y", 1}})); }), "");
}

TEST_F(CellsTest, QuestionAssertsItsFieldsInOrder) {
    struct Case { const char* field; Value value; const char* tail; };
    // An empty value stands for a missing field and reads as nil in the message. The tails must
    // match letter for letter, "offserX" included; the coordinate x has no text of its own after
    // the type.
    const Case cases[] = {
        {"question", Value(), "Expected type string but got nil - question wrong value"},
        {"answer", 5, "Expected type string but got number - answer wrong value"},
        {"direction", Value(), "Expected type string but got nil - direction wrong value"},
        {"offsetX", "2", "Expected type number but got string - offserX wrong value"},
        {"offsetY", Value(), "Expected type number but got nil - offsetY wrong value"},
        {"arrowType", Value(), "Expected type number but got nil - arrowType wrong value"},
        {"id", Value(), "Expected type number but got nil - id wrong value"},
        {"x", Value(), "Expected type number but got nil"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        Value d = clueRecord("Q", "А");
        d[c.field] = c.value;
        const std::string text = errorText([&] { Question::create(d); });
        EXPECT_EQ(text.rfind("FAIL: (unknown) (", 0), 0u) << text;
        EXPECT_TRUE(endsWith(text, c.tail)) << text;
    }
    Value both = clueRecord("Q", "А");
    both["id"] = Value();
    both["answer"] = Value();
    // With two bad fields the answer is reported, because it is checked before the id.
    EXPECT_TRUE(endsWith(errorText([&] { Question::create(both); }), "answer wrong value"));
    Value f = clueRecord("Q", "А");
    // The plain fields are valid here, so the error comes from the fantom's own ones, answerUpper
    // before answerLower.
    EXPECT_TRUE(endsWith(errorText([&] { QuestionFantom::create(f); }), "answerUpper wrong value"));
    f["answerUpper"] = "Б";
    EXPECT_TRUE(endsWith(errorText([&] { QuestionFantom::create(f); }), "answerLower wrong value"));
}

TEST_F(CellsTest, CrossingClueOfALetter) {
    Word a("КОТ"), b("КИТ");
    Letter* l = a.at(1);
    // Only the letter learns of the second clue; that is enough, since these calls look at the
    // letter's own links.
    l->getQuesionsLinks().push_back(b.clue.get());
    EXPECT_EQ(l->tryGetAnoutherQuestion(a.clue.get()), b.clue.get());
    EXPECT_EQ(l->tryGetAnoutherQuestion(b.clue.get()), a.clue.get());
    // An unknown clue gives the first link, and so does a number past the last link, such as 3
    // with two clues.
    EXPECT_EQ(l->tryGetAnoutherQuestion(nullptr), a.clue.get());
    EXPECT_EQ(l->getQuestionCell(2), b.clue.get());
    EXPECT_EQ(l->getQuestionCell(3), a.clue.get());
    EXPECT_TRUE(l->isHaveQuestion(b.clue.get()));

    Letter* single = a.at(2);
    // With a single link that clue is the answer, even when it is the one passed in.
    EXPECT_EQ(single->tryGetAnoutherQuestion(a.clue.get()), a.clue.get());
    EXPECT_EQ(single->tryGetAnoutherQuestion(b.clue.get()), a.clue.get());
    EXPECT_EQ(single->getQuestionCell(2), a.clue.get());
    EXPECT_EQ(single->getPositionInQuestion(1), 1);
    EXPECT_FALSE(single->isHaveQuestion(b.clue.get()));

    std::vector<std::string> reports;
    // The error handler is shared by all letters, so the default is kept and put back for later
    // tests.
    auto defaultSend = Letter::onSendError();
    Letter::onSendError() = [&](const std::string& m, const std::string& t) { reports.push_back(m + " | " + t); };
    auto lone = Letter::create(Value::object({{"x", 1}, {"y", 1}}));
    EXPECT_EQ(lone->tryGetAnoutherQuestion(a.clue.get()), nullptr);
    EXPECT_EQ(lone->getQuestionCell(), nullptr);
    Letter::onSendError() = defaultSend;
    // Two calls on a letter without clues return null, but only one of them sends a report.
    EXPECT_EQ(reports, std::vector<std::string>{"Count questions = 0 | Scanword.Grid.Cells.Letters"});
}

TEST_F(CellsTest, TextForms) {
    struct Case { const char* raw; const char* line; const char* multi; };
    // The one-line form joins a word split by a hyphen and line break, and shrinks other runs of
    // white space to one space. A "~" becomes a hyphen, followed by a line break only in the
    // multi-line form, and takes the white space around it along: "А\n~\tБ~В" gives "А-Б-В".
    const Case cases[] = {
        {"Замёрз-\nшая вода", "Замёрзшая вода", "Замёрз-\nшая вода"},
        {"Сосуд ~ для воды", "Сосуд-для воды", "Сосуд-\nдля воды"},
        {"Часть\t\nлица  тела", "Часть лица тела", "Часть\t\nлица  тела"},
        {"Кот-пёс", "Кот-пёс", "Кот-пёс"},
        {"А\n~\tБ~В", "А-Б-В", "А-\nБ-\nВ"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        auto q = Question::create(clueRecord(c.raw, "А"));
        EXPECT_EQ(q->getQuestionTextLine(), c.line);
        EXPECT_EQ(q->getQuestionText(), c.multi);
        EXPECT_FALSE(q->isImage());
    }
    // The picture is recognised by the ending of the question text; .png does not count, and the
    // pictureRefused flag overrides a matching ending.
    EXPECT_TRUE(Question::create(clueRecord("puzzles/p/кот.jpeg", "А"))->isImage());
    EXPECT_FALSE(Question::create(clueRecord("кот.png", "А"))->isImage());
    Value refused = clueRecord("../кот.jpg", "А");
    refused["pictureRefused"] = true;
    EXPECT_FALSE(Question::create(refused)->isImage());
}

TEST_F(CellsTest, AnswerCheckFoldsYoAndMasksUnopenedLetters) {
    Word ye("ЛЕД"), yo("ЁЖ");
    // Е and Ё are equal in both directions, but only as capitals: the small "ё" below is not
    // folded.
    ye.type("ЛЁД");
    EXPECT_TRUE(ye.clue->checkAnswerRight());
    yo.type("ЕЖ");
    EXPECT_TRUE(yo.clue->checkAnswerRight());
    yo.type("ёЖ");
    EXPECT_FALSE(yo.clue->checkAnswerRight());
    ye.type("ЛЕ");
    EXPECT_EQ(ye.clue->getCurrentUserAnswer(), "ЛЕ");
    EXPECT_FALSE(ye.clue->checkAnswerRight());

    Word six("ПОДЪЁМ");
    six.at(1)->setLock(true);
    six.at(4)->setLock(true);
    // Letters 1 and 4 are locked and therefore shown, the other four are masked. Locking also
    // filled in the right letters, hence the count of 2.
    EXPECT_EQ(six.clue->getAnswerTextEncrypted(), "П**Ъ**");
    EXPECT_EQ(six.clue->getCountTrueLetters(), 2);
    six.clue->lockQuestionLetters();
    // Locking the letters does not set the lock of the clue itself.
    EXPECT_FALSE(six.clue->isLock());
    EXPECT_EQ(six.clue->getAnswerTextEncrypted(), "ПОДЪЁМ");
}

TEST_F(CellsTest, NavigationOverTheAnswer) {
    Word w("БАРАН");
    Word other("КОТ");
    Question& q = *w.clue;
    EXPECT_EQ(q.getCountLetters(), 5);
    // The search stops at either end of the word and does not wrap round.
    EXPECT_EQ(q.getPrevUnlockLetter(w.at(1)), nullptr);
    EXPECT_EQ(q.getNextLetter(w.at(5)), nullptr);
    EXPECT_EQ(q.getNextClearLetter(w.at(5)), nullptr);
    EXPECT_EQ(q.getIndexLetterCell(other.at(1)), -1);
    // Positions run from 1 to 5, so 0 and 6 give null, and a letter of another word has the index
    // -1.
    EXPECT_EQ(q.getLetterCellByIndex(0), nullptr);
    EXPECT_EQ(q.getLetterCellByIndex(6), nullptr);
    EXPECT_EQ(q.getLastLetter(), w.at(5));

    w.at(1)->setLock(true);
    w.at(3)->setLock(true);
    w.at(5)->setLock(true);
    // From here 1, 3 and 5 are locked, 4 is filled but open, and 2 is empty. An unlocked letter
    // may be filled, so 2 and 4 qualify; a clear one must also be empty, which leaves only 2.
    w.at(4)->setUserChar("А");
    EXPECT_EQ(q.getFirstUnlockLetter(), w.at(2));
    EXPECT_EQ(q.getNextUnlockLetter(w.at(2)), w.at(4));
    EXPECT_EQ(q.getNextUnlockLetter(w.at(4)), nullptr);
    EXPECT_EQ(q.getPrevUnlockLetter(w.at(4)), w.at(2));
    EXPECT_EQ(q.getLastUnlockLetter(), w.at(4));
    EXPECT_EQ(q.getFirstClearLetter(), w.at(2));
    EXPECT_EQ(q.getNextClearLetter(w.at(2)), nullptr);
    EXPECT_EQ(q.getNextClearLetter(w.at(1)), w.at(2));

    w.at(2)->setLock(true);
    w.at(4)->setLock(true);
    EXPECT_EQ(q.getFirstUnlockLetter(), nullptr);
    EXPECT_EQ(q.getLastUnlockLetter(), nullptr);
    // A locked letter holds its right character, so no clear one is left either.
    EXPECT_EQ(q.getFirstClearLetter(), nullptr);
}

TEST_F(CellsTest, FantomLetterTakesBothCandidates) {
    Value d = clueRecord("Q", "КОТ");
    d["answerUpper"] = "КИТ";
    d["answerLower"] = "ЛОМ";
    auto clue = QuestionFantom::create(d);
    auto l = LetterFantom::create(Value::object({{"x", 2}, {"y", 1}}));
    l->fillChars(*clue, 3);
    auto& f = static_cast<LetterFantom&>(*l);
    // Position 3 takes Т from "КОТ", Т from "КИТ" and М from "ЛОМ"; filling again for position 2
    // replaces the candidates with И and О.
    EXPECT_EQ(f.getRightChar(), "Т");
    EXPECT_EQ(f.getUpperChar(), "Т");
    EXPECT_EQ(f.getLowerChar(), "М");
    l->fillChars(*clue, 2);
    EXPECT_EQ(f.getUpperChar(), "И");
    EXPECT_EQ(f.getLowerChar(), "О");
    auto plain = Question::create(clueRecord("Q", "КОТ"));
    // A plain clue has no upper and lower answers to take candidates from, so the fantom letter
    // throws.
    EXPECT_THROW(l->fillChars(*plain, 1), engine::Error);
}
