/*
 * Turns a grid model into one display group and keeps the views for later changes by column and
 * row. create collects the model cells once, then passes over them for views, for lines and for
 * arrows, so lines and arrows are stacked above the boxes. Later calls look a cell up through
 * getCell and do nothing when it has no view. highlightAnswerBorder leaves a frame that moveGrid
 * may aim at, so the frame has to be set before the grid is moved to show a whole answer.
 */
#include "View/Scanword/Grid/ViewGrid.h"

#include "Assets/Atlas/Arrows.h"
#include "Libs/Zoom.h"
#include "View/Scanword/Grid/Cells/Image.h"
#include "View/Scanword/Grid/Cells/Letter.h"
#include "View/Scanword/Grid/Cells/LetterFantom.h"
#include "View/Scanword/Grid/Cells/LetterKeyword.h"
#include "View/Scanword/Grid/Cells/Question.h"
#include "View/Scanword/Grid/Cells/QuestionFantom.h"
#include "engine/display/Image.h"

namespace View::Scanword::Grid {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

std::shared_ptr<ViewGrid> ViewGrid::create(const app::model::GridCreator& grid, Cells::CellTouchListener listener,
                                           const d::GroupPtr& parent, const Options& options) {
    std::shared_ptr<ViewGrid> v(new ViewGrid());
    v->group_ = std::make_shared<d::Group>();
    v->group_->anchorChildren = true;
    // Anchored at its middle, the group has the centre of its content at its own position;
    // moveGrid scrolls by changing this anchor and leaves the position alone.
    v->group_->anchorX = v->group_->anchorY = 0.5;
    if (parent) parent->insert(v->group_);
    // Slots start empty. A view is stored only under its cell's own column and row, so the other
    // positions a larger cell covers stay null unless another cell's view fills them.
    v->cells_.assign(static_cast<size_t>(grid.getCols()), std::vector<Cells::CellPtr>(static_cast<size_t>(grid.getRows())));

    using LetterMaker = Cells::CellPtr (*)(app::model::Cell&, const d::GroupPtr&);
    LetterMaker makeLetter = [](app::model::Cell& c, const d::GroupPtr& g) -> Cells::CellPtr {
        return Cells::Letter::create(c, g);
    };
    LetterMaker makeClue = [](app::model::Cell& c, const d::GroupPtr& g) -> Cells::CellPtr {
        return Cells::Question::create(c, g);
    };
    if (options.typeScanword == "fantom" || options.typeScanword == "keyword") {
        makeClue = [](app::model::Cell& c, const d::GroupPtr& g) -> Cells::CellPtr {
            return Cells::QuestionFantom::create(c, g);
        };
        // The unary plus turns each captureless lambda into a plain function pointer, giving both
        // branches the type of makeLetter.
        makeLetter = options.typeScanword == "fantom"
                         ? +[](app::model::Cell& c, const d::GroupPtr& g) -> Cells::CellPtr {
                               return Cells::LetterFantom::create(c, g);
                           }
                         : +[](app::model::Cell& c, const d::GroupPtr& g) -> Cells::CellPtr {
                               return Cells::LetterKeyword::create(c, g);
                           };
    }

    const d::GroupPtr& g = v->group_;
    std::vector<app::model::Cell*> order;
    auto it = grid.getCellsIterator();
    while (app::model::Cell* c = it()) order.push_back(c);

    for (app::model::Cell* c : order) {
        Cells::CellPtr view;
        // Image clues are tested before other clues, so they get an image view in every puzzle
        // type, even where makeClue draws plain boxes.
        if (c->asLetter())
            view = makeLetter(*c, g);
        else if (const auto* q = c->asQuestion(); q && q->isImage())
            view = Cells::Image::create(*c, g);
        else if (c->asQuestion())
            view = makeClue(*c, g);
        if (!view) continue;
        // Cells already locked in the model are shown locked from the start, without waiting for a
        // state change.
        if (c->isLock()) view->setState(State::LOCK);
        view->addTouchListener(listener);
        v->cells_[static_cast<size_t>(c->getX() - 1)][static_cast<size_t>(c->getY() - 1)] = view;
    }

    const double s = Const::SCANWORD_CELL_SIZE;
    const auto& stroke = Const::SCANWORD_CELL_STROKE_COLOR;
    auto line = [&](double x1, double y1, double x2, double y2) {
        auto l = d::newLine(g, x1, y1, x2, y2);
        l->setStrokeColor(stroke.r, stroke.g, stroke.b);
        l->strokeWidth = s * 0.05;
        v->lines_.push_back(l);
    };
    for (app::model::Cell* c : order) {
        const double x = c->getX(), y = c->getY(), w = c->getWidth(), h = c->getHeight();
        // Each cell draws only its top and left edges; its neighbours supply the others. Cell (2,
        // 3) of size 1 by 1 draws from (2s, 3s) to (3s, 3s) and to (2s, 4s).
        line(x * s, y * s, (x + w) * s, y * s);
        line(x * s, y * s, x * s, (y + h) * s);
        // The cell in the last column and row has no neighbour beyond it, so it also draws the
        // grid's whole bottom and right edges, starting at s, where column 1 and row 1 begin.
        if (c->getX() == grid.getCols() && c->getY() == grid.getRows()) {
            line(s, (y + 1) * s, (x + w) * s, (y + 1) * s);
            line((x + 1) * s, s, (x + 1) * s, (y + h) * s);
        }
    }

    auto sheet = Assets::Atlas::Arrows().newImageSheet();
    for (app::model::Cell* c : order) {
        const auto* q = c->asQuestion();
        if (!q) continue;
        if (q->isImage() ? !options.isDrawImageArrows : !options.isDrawArrows) continue;
        auto arrow = d::newImageFromSheet(g, sheet, q->getArrowType(), s, s);
        // The offset is a cell position in the grid, and half a cell more gives its centre: offset
        // 3 puts the arrow at 3.5s.
        arrow->x = q->getOffsetX() * s + s / 2;
        arrow->y = q->getOffsetY() * s + s / 2;
        v->arrows_.push_back(arrow);
    }
    // The grid as drawn now is what the zoom anchors and fits: a clue enlarged
    // past the grid's edge later leaves the grid where it is.
    g->anchorBounds = g->childrenBounds();
    return v;
}

Cells::Cell* ViewGrid::getCell(int x, int y) const {
    if (x < 1 || y < 1 || x > static_cast<int>(cells_.size())) return nullptr;
    const auto& col = cells_[static_cast<size_t>(x - 1)];
    if (y > static_cast<int>(col.size())) return nullptr;
    return col[static_cast<size_t>(y - 1)].get();
}

void ViewGrid::changeStateCell(int x, int y, int state) {
    // The enlarge flags are read at each state change, so switching one does not redraw a clue
    // that is already selected.
    if (auto* c = getCell(x, y)) c->setState(state, Cells::StateOptions{isEnlargeQuestion_, isEnlargeImage_});
}

void ViewGrid::setTextCell(int x, int y, const std::string& text) {
    if (auto* c = getCell(x, y)) c->setText(text, Cells::TextOptions{isAnimateInput_});
}

void ViewGrid::moveGrid(int x, int y) {
    auto* c = getCell(x, y);
    if (!c) return;
    // The anchor is measured from the content's own edge: the grid starts at
    // one cell from the group's origin, not at it.
    const d::Rect b = group_->anchorRect();
    // Both sides are divisors below.
    if (b.width() <= 0 || b.height() <= 0) return;
    double px = c->getOriginalX(), py = c->getOriginalY();
    if (auto band = band_ ? band_() : std::nullopt; band && group_->yScale > 0) {
        const double height = band->second - band->first;
        // The frame is measured in the group's own units, so it is scaled before being compared
        // with the band's height on screen.
        if (frame_ && frame_->height() * group_->yScale <= height) {
            px = frame_->x;
            py = frame_->y;
        }
        // The group's position is the point the anchor puts on screen; aim so
        // that the target lands on the band's middle instead.
        double gy = group_->y;
        if (auto* parent = group_->parent()) gy = parent->localToContent(group_->x, group_->y).second;
        // Dividing by the scale turns a screen distance into group units. With the group at y 400,
        // a band from 100 to 500 and scale 0.5, py grows by (400 - 300) / 0.5 = 200; the point 200
        // below the target then sits at 400, and the target itself 100 higher, at 300.
        py += (gy - (band->first + band->second) / 2) / group_->yScale;
    }
    // An anchor is a fraction of the content: px 175 in bounds that start at 50 and are 500 wide
    // gives 0.25. calcAnchor is given the change from the current anchor, here -0.25 from 0.5.
    const double wantX = (px - b.xMin) / b.width();
    const double wantY = (py - b.yMin) / b.height();
    const Zoom::Anchor a = Zoom::calcAnchor(group_, wantX - group_->anchorX, wantY - group_->anchorY);
    // A move still running would go on writing the same anchors as the new one.
    d::transition::cancel(move_);
    move_ = d::transition::to(group_, d::transition::params({{"anchorX", a.x}, {"anchorY", a.y}}, kMoveMs));
}

void ViewGrid::highlightAnswerBorder(int x1, int y1, int x2, int y2) {
    // The old frame goes before the cells are looked up, so a missing cell leaves no frame and
    // moveGrid falls back to the cell.
    if (frame_) frame_->removeSelf();
    frame_.reset();
    auto* a = getCell(x1, y1);
    auto* b = getCell(x2, y2);
    if (!a || !b) return;
    const auto& bv = *b->getView();
    const double bw = bv.width(), bh = bv.height();
    const double ax = a->getOriginalX(), ay = a->getOriginalY(), bx = b->getOriginalX(), by = b->getOriginalY();
    // Runs from the first cell's outer edge to the last one's, so the last cell must not lie left
    // of or above the first. With cells of 50 centred at 75 and 175, left is 50 and w is 100 + 50
    // = 150.
    const double left = ax - bw / 2, top = ay - bh / 2, w = bx - ax + bw, h = by - ay + bh;
    frame_ = d::newRect(group_, left + w / 2, top + h / 2, w, h);
    // A fill with zero alpha keeps the letters under the frame visible.
    frame_->setFillColor(0, 0, 0, 0);
    const auto& c = Const::SCANWORD_HIGHLIGHT_STROKE_COLOR;
    frame_->setStrokeColor(c.r, c.g, c.b);
    frame_->strokeWidth = kFrameWidth;
}

}  // namespace View::Scanword::Grid
