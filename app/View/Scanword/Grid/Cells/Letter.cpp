/*
 * Shows the player's letter in a box and turns the model's states into box colours. create makes
 * the box, then the text, and puts in the current letter without animation; it sets no state, so
 * the state colour comes with the first setState. Later letters go through showLetter, which
 * touches only the text.
 */
#include "View/Scanword/Grid/Cells/Letter.h"

#include "Model/Scanword/Grid/Cells/Letter.h"
#include "Libs/TestLib/Utils.h"
#include "engine/display/Transition.h"

namespace View::Scanword::Grid::Cells {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

void showLetter(d::TextObject& text, const std::string& letter, bool animate) {
    // A pop still running would keep changing the scale under the new letter. Cancelling it can
    // leave the text part grown, which is why the scale goes back to 1 even without animation.
    d::transition::cancel(&text);
    text.setText(letter);
    text.xScale = text.yScale = 1;
    if (!animate) return;
    text.xScale = text.yScale = 0.01;
    d::transition::to(text.ptr(), d::transition::params({{"xScale", 1}, {"yScale", 1}}, Letter::kPopMs, "inOutBack"));
}

std::shared_ptr<Letter> Letter::create(app::model::Cell& cell, const d::GroupPtr& group) {
    std::shared_ptr<Letter> v(new Letter());
    v->build(cell, group);
    return v;
}

void Letter::build(app::model::Cell& model, const d::GroupPtr& group) {
    const app::model::Letter* letter = model.asLetter();
    Utils::assertTrue(engine::Value(letter != nullptr), engine::Value(std::string("a letter view needs a letter cell")));
    makeBox(model, group);
    text = makeLetterText(group, "");
    // setText dereferences the text object, so it has to exist by now.
    setText(letter->getUserChar());
    setTextColor(*text, Const::SCANWORD_LETTER_TEXT_COLOR);
}

void Letter::setState(int state, const std::optional<StateOptions>&) {
    switch (state) {
        case State::CLEAR: setRectColor(Const::SCANWORD_LETTER_CELL_COLOR); break;
        case State::SELECT: setRectColor(Const::SCANWORD_HIGHLIGHT_CELL_COLOR); break;
        case State::ACTIVE: setRectColor(Const::SCANWORD_CURSOR_CELL_COLOR); break;
        // The lock states share one colour, so selecting a solved cell does not change its look.
        case State::LOCK:
        case State::LOCK_AND_SELECT:
        case State::LOCK_AND_ACTIVE: setRectColor(Const::SCANWORD_LOCKED_CELL_COLOR); break;
        default: break;
    }
}

void Letter::setText(const std::string& t, const std::optional<TextOptions>& options) {
    showLetter(*text, t, options && options->isAnimateInput);
}

}  // namespace View::Scanword::Grid::Cells
