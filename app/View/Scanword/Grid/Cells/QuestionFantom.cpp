/*
 * Makes a clue cell that is only a box in the clue colour, with no text object and no state
 * handling of its own.
 */
#include "View/Scanword/Grid/Cells/QuestionFantom.h"

namespace View::Scanword::Grid::Cells {

std::shared_ptr<QuestionFantom> QuestionFantom::create(app::model::Cell& model,
                                                       const engine::display::GroupPtr& group) {
    std::shared_ptr<QuestionFantom> v(new QuestionFantom());
    v->makeBox(model, group);
    v->setRectColor(Const::SCANWORD_QUESTION_CELL_COLOR);
    return v;
}

}  // namespace View::Scanword::Grid::Cells
