#pragma once
// The view of a letter cell of the plain puzzle type: a one-cell box with the
// player's letter, coloured by the cell's state.
#include "View/Scanword/Grid/Cells/Cell.h"

namespace View::Scanword::Grid::Cells {

class Letter : public Cell {
public:
    // The model cell must be a letter.
    static std::shared_ptr<Letter> create(app::model::Cell& cell, const engine::display::GroupPtr& group);

    void setState(int state, const std::optional<StateOptions>& options = std::nullopt) override;
    // The letter at full size, or growing from 0.01 in 400 ms with isAnimateInput.
    void setText(const std::string& text, const std::optional<TextOptions>& options = std::nullopt) override;

    static constexpr double kPopMs = 400;

protected:
    Letter() = default;
    void build(app::model::Cell& cell, const engine::display::GroupPtr& group);
};

// The letter text of a letter view: shown at once or popped in.
void showLetter(engine::display::TextObject& text, const std::string& letter, bool animate);

}  // namespace View::Scanword::Grid::Cells
