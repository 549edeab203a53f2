/*
 * Draws a text clue as a coloured box with a text object over it, and switches the pair between
 * normal and enlarged. State changes pick the colour and call enlarge or restore, which move,
 * scale and restack box and text together. Fitting the text is separate: setTextQuestion measures
 * trial layouts on the live text object and leaves it at the chosen size.
 */
#include "View/Scanword/Grid/Cells/Question.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Libs/TestLib/Utils.h"
#include "Model/Scanword/Grid/Cells/Question.h"

namespace View::Scanword::Grid::Cells {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

namespace {
// Splits on ASCII blanks byte by byte; runs of blanks give no empty words, and multi-byte UTF-8
// letters stay whole because none of their bytes equals a blank.
std::vector<std::string> words(const std::string& t) {
    std::vector<std::string> out;
    std::string cur;
    for (char c : t) {
        if (c == ' ' || c == '\n' || c == '\t') {
            if (!cur.empty()) out.push_back(cur);
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(cur);
    return out;
}
}  // namespace

double Question::fontSize() { return std::floor(Const::SCANWORD_CELL_SIZE * 0.185); }

std::shared_ptr<Question> Question::create(app::model::Cell& model, const d::GroupPtr& group) {
    const app::model::Question* clue = model.asQuestion();
    Utils::assertTrue(engine::Value(clue != nullptr), engine::Value(std::string("a clue view needs a clue cell")));
    std::shared_ptr<Question> v(new Question());
    v->makeBox(model, group);
    d::TextOptions o;
    o.x = v->_originalX;
    o.y = v->_originalY;
    o.fontSize = fontSize();
    o.align = "center";
    v->text = d::newText(group, o);
    setTextColor(*v->text, Const::SCANWORD_LETTER_TEXT_COLOR);
    // The text object must exist before this call, because CLEAR runs restore, which writes to it.
    v->setState(State::CLEAR);
    v->setTextQuestion(clue->getQuestionText());
    return v;
}

void Question::setState(int state, const std::optional<StateOptions>& options) {
    switch (state) {
        case State::CLEAR:
            setRectColor(Const::SCANWORD_QUESTION_CELL_COLOR);
            restore();
            break;
        case State::SELECT:
            setRectColor(Const::SCANWORD_HIGHLIGHT_QCELL_COLOR);
            // Without the option only the colour changes.
            if (options && options->isEnlargeQuestion) enlarge();
            break;
        case State::LOCK:
            setRectColor(Const::SCANWORD_LOCKED_CELL_COLOR);
            restore();
            break;
        default: break;
    }
}

void Question::enlarge() {
    const auto* clue = cell->asQuestion();
    // Scaling a one-cell box by 1.3 about its centre pushes each side out by 0.15 of a cell.
    // Moving the centre by that same amount away from the answer keeps the side facing the answer
    // where it was.
    const double shift = (kEnlarge - 1) / 2 * Const::SCANWORD_CELL_SIZE;
    // A clue at column 3 whose answer starts at column 4 gives -1, a move to the left; equal
    // coordinates give 0, so that axis stays centred.
    auto sign = [](int own, int answer) { return own < answer ? -1 : own > answer ? 1 : 0; };
    const double cx = _originalX + sign(clue->getX(), clue->getOffsetX()) * shift;
    const double cy = _originalY + sign(clue->getY(), clue->getOffsetY()) * shift;
    rect->xScale = rect->yScale = kEnlarge;
    rect->setStrokeColor(0, 0, 0);
    rect->strokeWidth = kOutline;
    rect->x = cx;
    rect->y = cy;
    rect->toFront();
    text->xScale = text->yScale = kEnlarge;
    text->x = cx;
    text->y = cy;
    // Raised after the box, or the box would cover the words.
    text->toFront();
    enlarged_ = true;
}

void Question::restore() {
    text->xScale = text->yScale = 1;
    text->x = _originalX;
    text->y = _originalY;
    text->toBack();
    rect->xScale = rect->yScale = 1;
    rect->x = _originalX;
    rect->y = _originalY;
    rect->stroke = d::Paint::none();
    rect->strokeWidth = 0;
    // Sent back after the text, so that the box ends up underneath it.
    rect->toBack();
    enlarged_ = false;
}

void Question::setTextQuestion(const std::string& t) {
    // The padding of a one-cell clue, kept for clues that span more cells.
    const double s = Const::SCANWORD_CELL_SIZE;
    const double boxW = cell->getWidth() * s - 8, boxH = cell->getHeight() * s - 4;
    double size = fontSize();
    text->setWidth(0);
    text->setFontSize(size);
    // Clues wrap between words, so the longest word sets the largest size
    // that keeps every word whole: one word a line, measured in one layout.
    std::string lines;
    for (const std::string& word : words(t)) {
        if (!lines.empty()) lines += '\n';
        lines += word;
    }
    text->setText(lines);
    const double widest = lines.empty() ? 0 : text->textWidth();
    // For example, at size 12 a widest word of 80 in a box of 60 gives floor(12 * 60 / 80) = 9.
    if (widest > boxW) size = std::max(1.0, std::floor(size * boxW / widest));
    text->setText(t);
    text->setWidth(boxW);
    auto fits = [&](double candidate) {
        text->setFontSize(candidate);
        return text->textHeight() <= boxH && text->textWidth() <= boxW;
    };
    if (fits(size)) return;
    // The largest whole size below that fits (1 when none does), found by
    // halving: a few layouts however far the text must shrink.
    double best = 1, lo = 1, hi = size - 1;
    // If 9 fails, the search covers 1 to 8: should 4 fit, 6 fail and 5 fit, the result is 5. A
    // starting size of 1 skips the loop and keeps 1.
    while (lo <= hi) {
        const double mid = std::floor((lo + hi) / 2);
        if (fits(mid)) {
            best = mid;
            lo = mid + 1;
        } else {
            hi = mid - 1;
        }
    }
    // The last size tried may be one that failed, so the best one is set again.
    text->setFontSize(best);
}

}  // namespace View::Scanword::Grid::Cells
