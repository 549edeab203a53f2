#pragma once
// The clue cell of the two-candidate and numbered-letter types: a plain grey box.
#include "View/Scanword/Grid/Cells/Cell.h"

namespace View::Scanword::Grid::Cells {

class QuestionFantom : public Cell {
public:
    static std::shared_ptr<QuestionFantom> create(app::model::Cell& cell, const engine::display::GroupPtr& group);

private:
    QuestionFantom() = default;
};

}  // namespace View::Scanword::Grid::Cells
