#pragma once
// A clue cell: the clue text (or a picture's path), the answer, where the
// answer starts and runs, and the answer's letter cells in answer order.
#include <string>
#include <vector>

#include "Model/Scanword/Grid/Cells/Cell.h"

namespace app::model {

class Question : public Cell {
public:
    // Asserts the descriptor's question, answer, direction, offsetX, offsetY,
    // arrowType and id (each with its own message), then x and y.
    static std::unique_ptr<Question> create(const engine::Value& descriptor);

    std::string_view getType() const override { return TYPE_CELL::QUESTION; }
    Question* asQuestion() override { return this; }
    const Question* asQuestion() const override { return this; }

    // Locks every letter of the answer; the clue's own lock stays.
    void lockQuestionLetters();

    // The clue on one line: white space runs made one space, a hyphen before
    // white space removed with it (a word broken across lines is joined), "~"
    // with the white space around it made "-".
    std::string getQuestionTextLine() const;
    // The clue as drawn in its cell: "~" with the white space around it becomes
    // "-" and a line feed; everything else stays.
    std::string getQuestionText() const;
    const std::string& getRawQuestionText() const { return questionText_; }

    const std::string& getAnswerText() const { return answerText_; }
    const std::string& getDirection() const { return direction_; }
    bool isHorizontal() const { return direction_ == "h"; }
    int getOffsetX() const { return offsetX_; }
    int getOffsetY() const { return offsetY_; }
    int getArrowType() const { return arrowType_; }
    int getId() const { return id_; }

    // The answer with every letter that is not locked shown as "*".
    std::string getAnswerTextEncrypted() const;
    int getCountLetters() const { return static_cast<int>(lettersCells_.size()); }
    void addLetterCell(Letter* letter) { lettersCells_.push_back(letter); }
    const std::vector<Letter*>& getLettersCells() const { return lettersCells_; }
    // 1-based; nullptr outside 1 to the count.
    Letter* getLetterCellByIndex(int i) const;

    // A picture clue: the text ends in jpg, jpeg or bmp after at least one
    // character, and its name was not refused as unsafe when the file was read.
    bool isImage() const;

    // Navigation over the answer's letters; a letter passed in must be one of them.
    Letter* getFirstUnlockLetter() const;
    Letter* getFirstClearLetter() const;
    Letter* getNextLetter(const Letter* letter) const;
    Letter* getPrevLetter(const Letter* letter) const;
    Letter* getNextClearLetter(const Letter* letter) const;
    Letter* getNextUnlockLetter(const Letter* letter) const;
    Letter* getPrevUnlockLetter(const Letter* letter) const;
    Letter* getLastUnlockLetter() const;
    Letter* getLastLetter() const;
    // 1-based; -1 when the letter is not one of the clue's.
    int getIndexLetterCell(const Letter* letter) const;

    // The user letters joined in answer order.
    std::string getCurrentUserAnswer() const;
    // Right when the user answer equals the answer with "Ё" read as "Е".
    bool checkAnswerRight() const;
    int getCountTrueLetters() const;

    // The picture-name test on a text.
    static bool looksLikePicture(std::string_view text);

protected:
    explicit Question(const engine::Value& descriptor);

private:
    std::string questionText_;
    std::string answerText_;
    std::string direction_;
    int offsetX_ = 0;
    int offsetY_ = 0;
    int arrowType_ = 0;
    int id_ = 0;
    bool pictureRefused_ = false;
    std::vector<Letter*> lettersCells_;
};

}  // namespace app::model
