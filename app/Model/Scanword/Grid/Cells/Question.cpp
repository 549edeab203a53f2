/*
 * Holds a clue's text and answer and walks its letter cells. GridCreator::create appends the cells
 * in answer order after construction; the pointers are not owned here. Navigation, counting and
 * the answer check read the lock and the shown letter from the cells on each call, so a change
 * made through a crossing clue is seen at once. The text methods build new strings and leave the
 * stored text as it was read.
 */
#include "Model/Scanword/Grid/Cells/Question.h"

#include "Libs/TestLib/Utils.h"
#include "Model/Scanword/Grid/Cells/Letter.h"

namespace app::model {
namespace {

// Tests single bytes; no byte of a multi-byte UTF-8 character matches, so Cyrillic letters are
// never split.
bool asciiSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// Every "~" with the white space on either side of it becomes `with`.
std::string replaceTilde(const std::string& s, std::string_view with) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        // Looks past a white space run to see whether a "~" follows; only then is the run dropped.
        // With "-", "a ~ b" becomes "a-b".
        size_t j = i;
        while (j < s.size() && asciiSpace(s[j])) ++j;
        if (j < s.size() && s[j] == '~') {
            ++j;
            while (j < s.size() && asciiSpace(s[j])) ++j;
            out += with;
            i = j;
        } else if (j > i) {
            // A run that leads to no "~" is copied as it is, which keeps the line feeds of the
            // drawn text.
            out.append(s, i, j - i);
            i = j;
        } else {
            out += s[i++];
        }
    }
    return out;
}

std::string foldYo(std::string s) {
    static const std::string yo = "Ё", ye = "Е";
    // Replaces the capital letter only; the search resumes after each replacement. "ЁЛКА" becomes
    // "ЕЛКА".
    for (size_t p = s.find(yo); p != std::string::npos; p = s.find(yo, p + ye.size())) s.replace(p, yo.size(), ye);
    return s;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

}  // namespace

// The comma expression runs the assertions before the base class and the fields read the
// descriptor; its last operand, d, is what Cell receives.
Question::Question(const engine::Value& d)
    : Cell((Utils::assertString(d.get("question"), "question wrong value"),
            Utils::assertString(d.get("answer"), "answer wrong value"),
            Utils::assertString(d.get("direction"), "direction wrong value"),
            Utils::assertNumber(d.get("offsetX"), "offserX wrong value"),
            Utils::assertNumber(d.get("offsetY"), "offsetY wrong value"),
            Utils::assertNumber(d.get("arrowType"), "arrowType wrong value"),
            Utils::assertNumber(d.get("id"), "id wrong value"), d)),
      questionText_(d.get("question").asText()),
      answerText_(d.get("answer").asText()),
      direction_(d.get("direction").asText()),
      offsetX_(static_cast<int>(d.get("offsetX").asInt())),
      offsetY_(static_cast<int>(d.get("offsetY").asInt())),
      arrowType_(static_cast<int>(d.get("arrowType").asInt())),
      id_(static_cast<int>(d.get("id").asInt())),
      pictureRefused_(d.get("pictureRefused").asBool()) {}

std::unique_ptr<Question> Question::create(const engine::Value& descriptor) {
    return std::unique_ptr<Question>(new Question(descriptor));
}

void Question::lockQuestionLetters() {
    // Goes through Letter::setLock, so each cell also shows its right letter.
    for (Letter* l : lettersCells_) l->setLock(true);
}

std::string Question::getQuestionTextLine() const {
    std::string spaced;
    spaced.reserve(questionText_.size());
    for (size_t i = 0; i < questionText_.size();) {
        if (asciiSpace(questionText_[i])) {
            while (i < questionText_.size() && asciiSpace(questionText_[i])) ++i;
            spaced += ' ';
        } else {
            spaced += questionText_[i++];
        }
    }
    std::string joined;
    joined.reserve(spaced.size());
    for (size_t i = 0; i < spaced.size(); ++i) {
        // "сло-", a line feed and "во" arrive here as "сло- во" and leave as "слово". The hyphen
        // in "северо-запад" stays, as no space follows it.
        if (spaced[i] == '-' && i + 1 < spaced.size() && spaced[i + 1] == ' ') {
            ++i;  // the single space left by the first pass
            continue;
        }
        joined += spaced[i];
    }
    return replaceTilde(joined, "-");
}

std::string Question::getQuestionText() const { return replaceTilde(questionText_, "-\n"); }

std::string Question::getAnswerTextEncrypted() const {
    std::string out;
    // Gives one mark for each hidden cell: "КОТ" with only its first letter locked reads "К**".
    for (const Letter* l : lettersCells_) out += l->isLock() ? l->getRightChar() : "*";
    return out;
}

Letter* Question::getLetterCellByIndex(int i) const {
    if (i < 1 || i > getCountLetters()) return nullptr;
    return lettersCells_[static_cast<size_t>(i - 1)];
}

bool Question::looksLikePicture(std::string_view t) {
    // The size tests refuse a bare "jpg". No dot is required, and the match is case-sensitive, so
    // "JPG" is not a picture.
    return (endsWith(t, "jpg") && t.size() > 3) || (endsWith(t, "jpeg") && t.size() > 4) ||
           (endsWith(t, "bmp") && t.size() > 3);
}

bool Question::isImage() const { return !pictureRefused_ && looksLikePicture(getQuestionText()); }

Letter* Question::getFirstUnlockLetter() const {
    for (Letter* l : lettersCells_)
        if (!l->isLock()) return l;
    return nullptr;
}

Letter* Question::getFirstClearLetter() const {
    for (Letter* l : lettersCells_)
        if (l->getUserChar().empty()) return l;
    return nullptr;
}

int Question::getIndexLetterCell(const Letter* letter) const {
    for (size_t i = 0; i < lettersCells_.size(); ++i)
        if (lettersCells_[i] == letter) return static_cast<int>(i + 1);
    return -1;
}

Letter* Question::getNextLetter(const Letter* letter) const {
    const int i = getIndexLetterCell(letter);
    // The end of the answer needs no test here: getLetterCellByIndex gives nullptr for the count +
    // 1.
    return i < 1 ? nullptr : getLetterCellByIndex(i + 1);
}

Letter* Question::getPrevLetter(const Letter* letter) const {
    const int i = getIndexLetterCell(letter);
    return i < 1 ? nullptr : getLetterCellByIndex(i - 1);
}

Letter* Question::getNextClearLetter(const Letter* letter) const {
    const int i = getIndexLetterCell(letter);
    if (i < 1) return nullptr;
    // i counts from 1, so used as a 0-based index it already points at the following letter: from
    // the second letter the search starts at index 2, the third.
    for (size_t k = static_cast<size_t>(i); k < lettersCells_.size(); ++k)
        if (lettersCells_[k]->getUserChar().empty()) return lettersCells_[k];
    return nullptr;
}

Letter* Question::getNextUnlockLetter(const Letter* letter) const {
    const int i = getIndexLetterCell(letter);
    if (i < 1) return nullptr;
    for (size_t k = static_cast<size_t>(i); k < lettersCells_.size(); ++k)
        if (!lettersCells_[k]->isLock()) return lettersCells_[k];
    return nullptr;
}

Letter* Question::getPrevUnlockLetter(const Letter* letter) const {
    const int i = getIndexLetterCell(letter);
    // i - 2 is the 0-based index of the preceding letter. A letter of another clue gives -1, so k
    // starts at -3 and the loop does not run. k must stay signed to pass below 0.
    for (int k = i - 2; k >= 0; --k)
        if (!lettersCells_[static_cast<size_t>(k)]->isLock()) return lettersCells_[static_cast<size_t>(k)];
    return nullptr;
}

Letter* Question::getLastUnlockLetter() const {
    for (auto it = lettersCells_.rbegin(); it != lettersCells_.rend(); ++it)
        if (!(*it)->isLock()) return *it;
    return nullptr;
}

Letter* Question::getLastLetter() const { return lettersCells_.empty() ? nullptr : lettersCells_.back(); }

std::string Question::getCurrentUserAnswer() const {
    std::string out;
    // An empty cell adds nothing and leaves no gap: "КОТ" without its middle letter reads "КТ".
    for (const Letter* l : lettersCells_) out += l->getUserChar();
    return out;
}

// Both sides are folded, so either spelling is accepted whichever one the file uses.
bool Question::checkAnswerRight() const { return foldYo(getCurrentUserAnswer()) == foldYo(answerText_); }

int Question::getCountTrueLetters() const {
    int n = 0;
    // Counts locked cells; a correct letter that is not yet locked does not count.
    for (const Letter* l : lettersCells_) n += l->isLock() ? 1 : 0;
    return n;
}

}  // namespace app::model
