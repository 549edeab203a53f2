#pragma once
// A letter box of the list of clues: one letter of the puzzle as a small
// rounded square, white with a coloured border, rose for the cursor, blue with
// a white letter once locked. It takes its touch handling from the grid's
// cell-view base.
#include <memory>
#include <string>

#include "Model/Scanword/Grid/Cells/Letter.h"
#include "Model/Scanword/Grid/Cells/Question.h"
#include "View/Scanword/Grid/Cells/Cell.h"

namespace View::Scanword::QuestionsList {

class LetterQuestionsList : public Grid::Cells::Cell {
public:
    static constexpr double kRadius = 3;
    static constexpr double kBorder = 2;

    struct Position {
        double x = 0, y = 0;
    };
    static std::shared_ptr<LetterQuestionsList> create(app::model::Letter& letter, Position position, double size,
                                                       const engine::display::GroupPtr& parent,
                                                       app::model::Question& question);

    void setState(int state, const std::optional<Grid::Cells::StateOptions>& options = std::nullopt) override;
    void setText(const std::string& text,
                 const std::optional<Grid::Cells::TextOptions>& options = std::nullopt) override;
    app::model::Question* getQuestionData() const { return _questionData; }
    app::model::Letter* getData() const { return dataCell; }
    static const char* getType() { return "letterView"; }
    int state() const { return state_; }

    app::model::Letter* dataCell = nullptr;
    app::model::Question* _questionData = nullptr;

private:
    LetterQuestionsList() = default;
    int state_ = 0;
};

}  // namespace View::Scanword::QuestionsList
