#pragma once
// The view of a letter cell of the numbered-letter type: the player's letter
// with the cell's number small in its top-left corner.
#include "View/Scanword/Grid/Cells/Letter.h"

namespace View::Scanword::Grid::Cells {

class LetterKeyword : public Letter {
public:
    static std::shared_ptr<LetterKeyword> create(app::model::Cell& cell, const engine::display::GroupPtr& group);
    void setState(int state, const std::optional<StateOptions>& options = std::nullopt) override;

    static constexpr double kNumberFontSize = 12;
    std::shared_ptr<engine::display::TextObject> numberField;

private:
    LetterKeyword() = default;
};

}  // namespace View::Scanword::Grid::Cells
