/*
 * Draws a cell with two candidate letters in one of two forms: open, with two triangles and two
 * small texts, or locked, with a single text. create picks the form from the model's lock. Later a
 * lock state, or a text set while the model is locked, turns the open form into the locked one,
 * and nothing here turns it back. In the open form setText colours the chosen half, while a touch
 * only proposes a letter and leaves the change to the listener.
 */
#include "View/Scanword/Grid/Cells/LetterFantom.h"

#include "Libs/TestLib/Utils.h"
#include "Model/Scanword/Grid/Cells/LetterFantom.h"

namespace View::Scanword::Grid::Cells {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

namespace {

// The cast is unchecked and relies on create having asserted the cell's type.
const app::model::LetterFantom& modelOf(const app::model::Cell* c) {
    return static_cast<const app::model::LetterFantom&>(*c);
}

std::shared_ptr<d::TextObject> candidate(const d::GroupPtr& group, const std::string& letter, double x, double y) {
    d::TextOptions o;
    o.text = letter;
    o.x = x;
    o.y = y;
    o.fontSize = 25;
    o.align = "center";
    auto t = d::newText(group, o);
    setTextColor(*t, {0, 0, 0});
    return t;
}

}  // namespace

std::shared_ptr<LetterFantom> LetterFantom::create(app::model::Cell& model, const d::GroupPtr& group) {
    Utils::assertTrue(engine::Value(dynamic_cast<app::model::LetterFantom*>(&model) != nullptr),
                      engine::Value(std::string("a two-candidate view needs a two-candidate letter cell")));
    const auto& m = static_cast<app::model::LetterFantom&>(model);
    std::shared_ptr<LetterFantom> v(new LetterFantom());
    v->makeBox(model, group);
    v->parent = group;
    const double s = Const::SCANWORD_CELL_SIZE, h = s / 2;
    // The top left corner of the box. In a cell of 40 the upper letter would sit 10 in from it
    // both ways and the lower one 30, on either side of the diagonal that runs from top right to
    // bottom left.
    const double left = v->_originalX - h, top = v->_originalY - h;
    if (!model.isLock()) {
        // Vertices relative to the cell's centre: both halves span the whole box.
        v->upTriangle = d::newPolygon(group, v->_originalX, v->_originalY, {{h, -h}, {-h, h}, {-h, -h}});
        v->downTriangle = d::newPolygon(group, v->_originalX, v->_originalY, {{h, h}, {-h, h}, {h, -h}});
        for (auto& tri : {v->upTriangle, v->downTriangle}) {
            tri->setStrokeColor(0, 0, 0);
            tri->strokeWidth = 1;
        }
        v->upText = candidate(group, m.getUpperChar(), left + s / 4, top + s / 4);
        v->downText = candidate(group, m.getLowerChar(), left + 3 * s / 4, top + 3 * s / 4);
    } else {
        v->text = v->makeLetterText(group, m.getRightChar());
    }
    // The shapes or the single text must exist first. In the locked form this replaces the right
    // letter with the player's; in the open form it marks the player's choice, if there is one.
    v->setText(m.getUserChar());
    return v;
}

// A second call finds the pieces already null, keeps the text and only repaints.
void LetterFantom::toLockedForm() {
    // Resetting a pointer does not take its object out of the group, so each piece is removed from
    // the display before its pointer is dropped.
    for (auto* obj : {static_cast<d::DisplayObject*>(upText.get()), static_cast<d::DisplayObject*>(downText.get()),
                      static_cast<d::DisplayObject*>(upTriangle.get()),
                      static_cast<d::DisplayObject*>(downTriangle.get())})
        if (obj) obj->removeSelf();
    upText.reset();
    downText.reset();
    upTriangle.reset();
    downTriangle.reset();
    if (!text) text = makeLetterText(parent, modelOf(cell).getRightChar());
    setRectColor(Const::SCANWORD_LOCKED_CELL_COLOR);
    setTextColor(*text, {1, 1, 1});
}

// Both halves are painted on each call, so the earlier choice is cleared without having to be
// remembered. Once the triangles are gone it does nothing.
void LetterFantom::mark(bool upper) {
    auto& chosen = upper ? upTriangle : downTriangle;
    auto& other = upper ? downTriangle : upTriangle;
    auto& chosenText = upper ? upText : downText;
    auto& otherText = upper ? downText : upText;
    if (!chosen || !other) return;
    const auto& c = Const::SCANWORD_LOCKED_CELL_COLOR;
    chosen->setFillColor(c.r, c.g, c.b);
    setTextColor(*chosenText, {1, 1, 1});
    other->setFillColor(1, 1, 1);
    setTextColor(*otherText, {0, 0, 0});
}

// Selection and cursor states change nothing here, and clearing recolours the box but leaves the
// marked half as it was.
void LetterFantom::setState(int state, const std::optional<StateOptions>&) {
    switch (state) {
        case State::CLEAR: setRectColor(Const::SCANWORD_LETTER_CELL_COLOR); break;
        case State::LOCK:
        case State::LOCK_AND_SELECT:
        case State::LOCK_AND_ACTIVE: toLockedForm(); break;
        default: break;
    }
}

void LetterFantom::setText(const std::string& t, const std::optional<TextOptions>&) {
    const auto& m = modelOf(cell);
    // The model's lock decides, not the view's form: a text may arrive after the model is locked
    // but before setState, and the view then converts itself here.
    if (m.isLock()) {
        if (!text) toLockedForm();
        text->setText(t);
        return;
    }
    // An empty text, or one that matches neither candidate, leaves the last mark in place.
    if (t.empty()) return;
    if (t == m.getUpperChar())
        mark(true);
    else if (t == m.getLowerChar())
        mark(false);
}

void LetterFantom::addTouchListener(CellTouchListener listener) {
    std::weak_ptr<Cell> weak = weak_from_this();
    rect->addTouchListener([weak, listener = std::move(listener)](const d::TouchEvent& e) {
        auto self = weak.lock();
        if (!self) return false;
        CellTouchEvent ev{e, self.get(), std::nullopt};
        // Other phases go on without a letter, so a listener must check for one.
        if (e.phase == "ended") {
            const auto& m = modelOf(self->cell);
            // With candidates А and Б, a player's А proposes Б, while Б or an empty cell proposes
            // А.
            ev.letter = m.getUserChar() == m.getUpperChar() ? m.getLowerChar() : m.getUpperChar();
        }
        return listener(ev);
    });
}

}  // namespace View::Scanword::Grid::Cells
