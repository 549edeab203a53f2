#pragma once
// A clue of the two-candidate type: besides the answer, the two candidate
// answers whose letters are offered in each cell's two halves.
#include "Model/Scanword/Grid/Cells/Question.h"

namespace app::model {

class QuestionFantom : public Question {
public:
    // Asserts answerUpper and answerLower, then everything Question does.
    static std::unique_ptr<Question> create(const engine::Value& descriptor);

    const std::string& getUpperAnswer() const { return answerUpper_; }
    const std::string& getLowerAnswer() const { return answerLower_; }

protected:
    explicit QuestionFantom(const engine::Value& descriptor);

private:
    std::string answerUpper_;
    std::string answerLower_;
};

}  // namespace app::model
