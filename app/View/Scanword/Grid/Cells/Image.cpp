/*
 * Shows a clue's picture in a box over its cells. create insists on a clue cell, takes the file
 * name from the question text, fills the box if that file exists and then applies the clear state;
 * later setState calls only recolour the box.
 */
#include "View/Scanword/Grid/Cells/Image.h"

#include "Libs/TestLib/Utils.h"
#include "Model/Scanword/Grid/Cells/Question.h"
#include "engine/display/Image.h"

namespace View::Scanword::Grid::Cells {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

std::shared_ptr<Image> Image::create(app::model::Cell& model, const d::GroupPtr& group) {
    const app::model::Question* clue = model.asQuestion();
    Utils::assertTrue(engine::Value(clue != nullptr), engine::Value(std::string("a picture view needs a clue cell")));
    std::shared_ptr<Image> v(new Image());
    v->makeBox(model, group);
    const std::string file = clue->getQuestionText();
    v->hasPicture_ = !file.empty() && d::imageExists(file, d::BaseDir::Documents);
    if (v->hasPicture_) v->rect->fill = d::imagePaint(file, d::BaseDir::Documents);
    // This comes after the fill, since assigning a paint replaces the colour along with the
    // picture.
    v->setState(State::CLEAR);
    return v;
}

// States other than these two leave the current colour standing.
void Image::setState(int state, const std::optional<StateOptions>&) {
    // The same colours tint a picture and fill an empty box.
    if (state == State::CLEAR)
        setRectColor(Const::Color{1, 1, 1});
    else if (state == State::LOCK)
        setRectColor(Const::SCANWORD_LOCKED_CELL_COLOR);
}

}  // namespace View::Scanword::Grid::Cells
