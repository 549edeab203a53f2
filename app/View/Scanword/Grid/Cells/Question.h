#pragma once
// The view of a text clue: the clue written small in its grey cell, yellow
// and, when asked, enlarged away from its answer while selected.
#include "View/Scanword/Grid/Cells/Cell.h"

namespace View::Scanword::Grid::Cells {

class Question : public Cell {
public:
    static constexpr double kEnlarge = 1.3;
    static constexpr double kOutline = 2;

    // The model cell must be a clue.
    static std::shared_ptr<Question> create(app::model::Cell& cell, const engine::display::GroupPtr& group);

    void setState(int state, const std::optional<StateOptions>& options = std::nullopt) override;
    // Shows the text at the clue size, wrapped between words, at the largest
    // whole size that fits the cell less its padding.
    void setTextQuestion(const std::string& text) override;
    bool isEnlarged() const { return enlarged_; }
    // The clue font size before any shrinking.
    static double fontSize();

private:
    Question() = default;
    void enlarge();
    void restore();
    bool enlarged_ = false;
};

}  // namespace View::Scanword::Grid::Cells
