#pragma once
// A letter cell: its right letter, the letter shown, the one or two clues whose
// answers pass through it, and the number the numbered-letter type shows.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Model/Scanword/Grid/Cells/Cell.h"

namespace app::model {

class Letter : public Cell {
public:
    // Asserts that the record is a table; a letter is always 1 × 1.
    static std::unique_ptr<Letter> create(const engine::Value& record);

    // Locking (or unlocking) shows the right letter.
    void setLock(bool flag) override;
    std::string_view getType() const override { return TYPE_CELL::LETTER; }
    Letter* asLetter() override { return this; }
    const Letter* asLetter() const override { return this; }

    void setRightChar(std::string letter) { rchar_ = std::move(letter); }
    const std::string& getRightChar() const { return rchar_; }
    void setUserChar(std::string letter) { uchar_ = std::move(letter); }
    const std::string& getUserChar() const { return uchar_; }

    // Slot 1 is the first clue linked, slot 2 the second.
    std::vector<Question*>& getQuesionsLinks() { return qlink_; }
    const std::vector<Question*>& getQuesionsLinks() const { return qlink_; }
    // The link in slot n (1-based) when there is one, else slot 1; nullptr without links.
    Question* getQuestionCell(int n = 1) const;
    // Place in the answer of the clue in slot n, from 0; nullopt without that link.
    std::optional<int> getPositionInQuestion(int n = 1) const;
    // The crossing clue: with two links the one that is not `clue` (slot 1 when
    // `clue` is neither), with one link that link; otherwise a crash report and nullptr.
    Question* tryGetAnoutherQuestion(const Question* clue) const;
    bool isHaveQuestion(const Question* clue) const;
    // The right letter becomes the i-th character (1-based) of the clue's answer.
    virtual void fillChars(const Question& clue, int i);

    void setIndexChar(int number) { indexChar_ = number; }
    std::optional<int> getIndexChar() const { return indexChar_; }

    // Where a crash report goes (message, trace): the crash log unless replaced.
    static std::function<void(const std::string& message, const std::string& trace)>& onSendError();

protected:
    explicit Letter(const engine::Value& record);

private:
    std::string rchar_;
    std::string uchar_;
    std::vector<Question*> qlink_;
    std::optional<int> indexChar_;
};

}  // namespace app::model
