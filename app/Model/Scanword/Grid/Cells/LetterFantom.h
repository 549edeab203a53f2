#pragma once
// A letter cell of the two-candidate type: the two letters offered in its
// upper-left and lower-right halves.
#include "Model/Scanword/Grid/Cells/Letter.h"

namespace app::model {

class LetterFantom : public Letter {
public:
    static std::unique_ptr<Letter> create(const engine::Value& record);

    void setUpperChar(std::string c) { upperChar_ = std::move(c); }
    const std::string& getUpperChar() const { return upperChar_; }
    void setLowerChar(std::string c) { lowerChar_ = std::move(c); }
    const std::string& getLowerChar() const { return lowerChar_; }

    // Also takes the i-th candidates; the clue must be a QuestionFantom.
    void fillChars(const Question& clue, int i) override;

protected:
    explicit LetterFantom(const engine::Value& record) : Letter(record) {}

private:
    std::string upperChar_;
    std::string lowerChar_;
};

}  // namespace app::model
