/*
 * Builds outlined text from five text objects and keeps them in step. The four outline copies are
 * made first, so the main text is drawn over them, and the setters pass a change on to all five.
 */
#include "Libs/TextStroke.h"

namespace d = engine::display;

std::shared_ptr<TextStroke> TextStroke::create(const d::Color& textColor, const d::Color& outlineColor,
                                               const d::TextOptions& options, const d::GroupPtr& parent) {
    auto ts = std::make_shared<TextStroke>();
    const double offsets[4][2] = {{1, -1}, {1, 1}, {-1, -1}, {-1, 1}};
    for (const auto& o : offsets) {
        // The offset is added to the position newText gives, so the placement in options still
        // holds.
        auto t = d::newText(parent, options);
        t->x += o[0];
        t->y += o[1];
        t->setFillColor(outlineColor);
        ts->shadows.push_back(t);
    }
    ts->text = d::newText(parent, options);
    ts->text->setFillColor(textColor);
    return ts;
}

void TextStroke::setText(const std::string& s) {
    text->setText(s);
    for (auto& t : shadows) t->setText(s);
}

void TextStroke::setAnchorX(double v) {
    text->anchorX = v;
    for (auto& t : shadows) t->anchorX = v;
}

void TextStroke::setAnchorY(double v) {
    text->anchorY = v;
    for (auto& t : shadows) t->anchorY = v;
}
