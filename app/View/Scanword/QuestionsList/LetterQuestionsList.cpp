/*
 * Draws one puzzle letter as a box and recolours it as its state changes. create links the model
 * objects, makes the square and the text, then sets the first letter and state through the same
 * setters that later updates use. The letter and question are held as plain pointers, so the model
 * must outlive the box.
 */
#include "View/Scanword/QuestionsList/LetterQuestionsList.h"

#include "View/Scanword/Grid/Cells/Letter.h"

namespace View::Scanword::QuestionsList {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

namespace {
constexpr Const::Color kWhite{1, 1, 1}, kBorderColour{22 / 255.0, 140 / 255.0, 134 / 255.0},
    kCursor{186 / 255.0, 76 / 255.0, 108 / 255.0}, kLocked{0, 123 / 255.0, 177 / 255.0}, kBlack{0, 0, 0};
}  // namespace

std::shared_ptr<LetterQuestionsList> LetterQuestionsList::create(app::model::Letter& letter, Position position,
                                                                 double size, const d::GroupPtr& parent,
                                                                 app::model::Question& question) {
    std::shared_ptr<LetterQuestionsList> v(new LetterQuestionsList());
    v->cell = &letter;
    v->dataCell = &letter;
    v->_questionData = &question;
    v->_originalX = position.x;
    v->_originalY = position.y;
    v->rect = d::newRoundedRect(parent, position.x, position.y, size, size, kRadius);
    d::TextOptions o;
    o.x = position.x;
    o.y = position.y;
    // A box of side 24 gets a font size of 14.4.
    o.fontSize = 0.6 * size;
    o.align = "center";
    v->text = d::newText(parent, o);
    v->setText(letter.getUserChar());
    v->rect->strokeWidth = kBorder;
    Grid::Cells::setTextColor(*v->text, kBlack);
    // Needs both rect and text, so it can run only after they are made.
    v->setState(State::CLEAR);
    return v;
}

void LetterQuestionsList::setState(int state, const std::optional<Grid::Cells::StateOptions>&) {
    Const::Color fill = kWhite, border = kBorderColour, letter = kBlack;
    switch (state) {
        case State::CLEAR:
        // SELECT looks the same as CLEAR here, but state_ still records which one was set.
        case State::SELECT: break;
        case State::ACTIVE: border = kCursor; break;
        case State::LOCK:
        case State::LOCK_AND_SELECT:
        case State::LOCK_AND_ACTIVE:
            fill = border = kLocked;
            letter = kWhite;
            break;
        // An unlisted state changes neither the colours nor state_.
        default: return;
    }
    state_ = state;
    setRectColor(fill);
    rect->setStrokeColor(border.r, border.g, border.b);
    rect->strokeWidth = kBorder;
    Grid::Cells::setTextColor(*text, letter);
}

void LetterQuestionsList::setText(const std::string& t, const std::optional<Grid::Cells::TextOptions>& options) {
    // Without options the letter is shown with no input animation.
    Grid::Cells::showLetter(*text, t, options && options->isAnimateInput);
}

}  // namespace View::Scanword::QuestionsList
