/*
 * Appends one clue row to a scroll list by measuring where the present content ends and drawing
 * below it. A background and separator come first, then the picture or text, which fixes where the
 * first box goes, and last one box per answer letter, each with the caller's touch listener.
 */
#include "View/Scanword/QuestionsList/QuestionListItem.h"

#include "Model/Font.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"

namespace View::Scanword::QuestionListItem {

namespace d = engine::display;
using State = app::model::Cell::STATE_CELL;

Boxes addItem(engine::widget::ScrollView& list, const engine::Value&, app::model::Question& question,
              const Grid::Cells::CellTouchListener& listener) {
    const auto& content = list.content();
    const double width = 1.5 * d::screen().actualContentWidth();
    // An empty list starts at 0; after a single row that ends with its separator, the next starts
    // at 50, which is 48 plus 2.
    const double top = content->numChildren() > 0 ? content->childrenBounds().yMax : 0;
    const std::string line = question.getQuestionTextLine();

    // Through the list, so it knows its content grew.
    auto place = [&](const d::Ptr& obj) { list.insert(obj); };
    auto background = d::newRect(content, 0, 0, width, kRowHeight);
    background->anchorX = background->anchorY = 0;
    background->y = top;
    background->setFillColor(1, 1, 1);
    place(background);
    auto separator = d::newRect(content, 0, 0, width, kSeparator);
    separator->anchorX = separator->anchorY = 0;
    separator->y = top + kRowHeight;
    separator->setFillColor(0, 120 / 255.0, 140 / 255.0);
    place(separator);

    double firstX = 0, firstY = 0;
    if (question.isImage()) {
        // Rectangles are placed by their centre, so the 40-wide picture spans 16 to 56.
        auto picture = d::newRect(content, kMargin + kPicture / 2, top + kRowHeight / 2, kPicture, kPicture);
        // A missing or broken picture leaves an empty square; its boxes still work.
        if (d::imageExists(line, d::BaseDir::Documents)) picture->fill = d::imagePaint(line, d::BaseDir::Documents);
        picture->setFillColor(1, 1, 1);
        picture->name = "row picture";
        place(picture);
        // The first box is centred at 72, so its left edge at 60 leaves a gap of 4 after the
        // picture.
        firstX = kMargin + kPicture + kBoxSide / 2 + kBoxGap;
        firstY = picture->y;
    } else {
        d::TextOptions o;
        o.text = line;
        o.font = std::string(Font::REGULAR);
        o.fontSize = kTextSize;
        auto text = d::newText(content, o);
        text->anchorX = text->anchorY = 0;
        text->x = kMargin;
        text->y = top + kPadding;
        text->setFillColor(0, 0, 0);
        place(text);
        firstX = kMargin + kBoxSide / 2;
        // Follows the measured text height, so a clue of several lines pushes its boxes down.
        firstY = text->y + text->height() + kBoxSide / 2 + kBoxGap;
    }

    Boxes boxes;
    int i = 0;
    for (app::model::Letter* letter : question.getLettersCells()) {
        // Centres lie 28 apart, a side of 24 plus a gap of 4: beside a picture they fall at 72,
        // 100, 128.
        auto box = QuestionsList::LetterQuestionsList::create(
            *letter, {firstX + i * (kBoxSide + kBoxGap), firstY}, kBoxSide, content, question);
        // create leaves each box CLEAR, so letters already locked need their state set here.
        if (letter->isLock()) box->setState(State::LOCK);
        box->addTouchListener(listener);
        boxes.push_back(box);
        ++i;
    }
    return boxes;
}

}  // namespace View::Scanword::QuestionListItem
