/*
 * Gives the cell views their common box. makeBox ties a view to its model cell and sets the rect
 * and the centre that the text, listener and colour methods depend on, so it has to run before
 * them. Listeners repack the engine's event with the view as target and hand back the caller's
 * answer. The setRectColor overloads write to different parts of the rect: the fill's colour, the
 * whole fill or the effect.
 */
#include "View/Scanword/Grid/Cells/Cell.h"

namespace View::Scanword::Grid::Cells {

namespace d = engine::display;

void setTextColor(d::TextObject& t, const Const::Color& c) { t.setFillColor(c.r, c.g, c.b, c.a); }

void Cell::makeBox(app::model::Cell& model, const d::GroupPtr& group) {
    cell = &model;
    const double s = Const::SCANWORD_CELL_SIZE;
    const double w = model.getWidth() * s, h = model.getHeight() * s;
    // The model counts in cells, while the rect is placed by its centre: if a cell were 40 wide, x
    // 2 and width 3 would span 80 to 200 with the centre at 140.
    _originalX = model.getX() * s + w / 2;
    _originalY = model.getY() * s + h / 2;
    rect = d::newRect(group, _originalX, _originalY, w, h);
}

std::shared_ptr<d::TextObject> Cell::makeLetterText(const d::GroupPtr& group, const std::string& letter) {
    d::TextOptions o;
    o.text = letter;
    o.x = _originalX;
    o.y = _originalY;
    o.fontSize = Const::SCANWORD_CELL_SIZE * 0.6;
    o.align = "center";
    return d::newText(group, o);
}

bool Cell::isPictureBox() const {
    return rect && (rect->fill.kind == d::Paint::Kind::Image || rect->fill.kind == d::Paint::Kind::SheetFrame);
}

void Cell::addTouchListener(CellTouchListener listener) {
    // The box may outlive its view (a scene keeps the group): hold the view weakly.
    std::weak_ptr<Cell> weak = weak_from_this();
    rect->addTouchListener([weak, listener = std::move(listener)](const d::TouchEvent& e) {
        auto self = weak.lock();
        if (!self) return false;
        CellTouchEvent ev{e, self.get(), std::nullopt};
        return listener(ev);
    });
}

void Cell::addTapListener(CellTapListener listener) {
    // A shared_ptr must already own the view here. Called from a constructor, this would give an
    // empty pointer and the box would answer false to every tap.
    std::weak_ptr<Cell> weak = weak_from_this();
    rect->addTapListener([weak, listener = std::move(listener)](const d::TapEvent& e) {
        auto self = weak.lock();
        if (!self) return false;
        CellTapEvent ev{e, self.get()};
        return listener(ev);
    });
}

void Cell::setRectColor(const Const::Color& c) { rect->setFillColor(c.r, c.g, c.b, c.a); }

void Cell::setRectColor(const d::Paint& gradient) {
    if (isPictureBox()) {
        // Assigning the gradient would throw the picture away, and isPictureBox would then answer
        // false for good, so only the tint changes.
        rect->fill.color = {1, 1, 1, 0.5};
        return;
    }
    rect->fill = gradient;
}

void Cell::setRectColor(const LinearGradient& g) {
    engine::Object params;
    auto colour = [](const Const::Color& c) {
        return engine::Value(engine::Array{engine::Value(c.r), engine::Value(c.g), engine::Value(c.b),
                                           engine::Value(c.a)});
    };
    params["color1"] = colour(g.color1);
    params["color2"] = colour(g.color2);
    params["position1"] = engine::Value(g.position1);
    params["position2"] = engine::Value(g.position2);
    // The effect is set beside the fill and leaves its kind alone, so isPictureBox answers as
    // before.
    rect->effect = d::Effect{"generator.linearGradient", engine::Value(std::move(params))};
}

}  // namespace View::Scanword::Grid::Cells
