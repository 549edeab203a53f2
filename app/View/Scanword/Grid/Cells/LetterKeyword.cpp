/*
 * Builds the numbered letter cell on top of the inherited letter view and recolours its box when
 * the play state changes. create runs build first, since the number is placed from the view's
 * original position, and then adds the number to the same group.
 */
#include "View/Scanword/Grid/Cells/LetterKeyword.h"

#include "Model/Scanword/Grid/Cells/Letter.h"

namespace View::Scanword::Grid::Cells {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

std::shared_ptr<LetterKeyword> LetterKeyword::create(app::model::Cell& model, const d::GroupPtr& group) {
    std::shared_ptr<LetterKeyword> v(new LetterKeyword());
    v->build(model, group);
    const auto number = model.asLetter()->getIndexChar();
    d::TextOptions o;
    // A cell without an index still gets a text object, only with no characters in it, so
    // numberField is set on every created view.
    o.text = number ? std::to_string(*number) : "";
    o.fontSize = kNumberFontSize;
    o.align = "left";
    v->numberField = d::newText(group, o);
    v->numberField->anchorX = 0;
    v->numberField->anchorY = 0;
    const double half = Const::SCANWORD_CELL_SIZE / 2;
    // With both anchors at 0 the position is the text's top-left corner: 6 units right of and 5
    // below the cell's corner.
    v->numberField->x = v->_originalX - half + 6;
    v->numberField->y = v->_originalY - half + 5;
    setTextColor(*v->numberField, {0, 0, 0});
    return v;
}

void LetterKeyword::setState(int state, const std::optional<StateOptions>&) {
    switch (state) {
        case State::CLEAR: setRectColor(Const::SCANWORD_LETTER_CELL_COLOR); break;
        case State::ACTIVE: setRectColor(Const::SCANWORD_CURSOR_CELL_COLOR); break;
        case State::LOCK: setRectColor(Const::SCANWORD_LOCKED_CELL_COLOR); break;
        default: break;
    }
}

}  // namespace View::Scanword::Grid::Cells
