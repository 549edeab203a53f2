/*
 * Builds a tile and an optional label picture straight into the caller's parent group, not into a
 * group of its own, so hiding, showing and moving are repeated over the tile, the label and the
 * attached objects. addObject fills that attached list; objects added as editable also enter a
 * second list, which setTextValue reaches by an index from 1. The tile's own position is the
 * reference for absolute moves.
 */
#include "View/Profile/Views/AchievementsBlock.h"

#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/system/Paths.h"
#include "func.h"

namespace View::Profile::Views {

namespace display = engine::display;

std::shared_ptr<AchievementsBlock> AchievementsBlock::create(const Options& o, const ImageOptions& image) {
    auto b = std::make_shared<AchievementsBlock>();
    b->parent_ = o.parent;
    const double cw = display::screen().contentWidth;
    const double w = o.width.value_or(0.44 * cw), h = o.height.value_or(0.2 * cw);
    auto rect = display::newRoundedRect(o.parent, o.x, o.y, w, h, o.radius);
    if (o.blockBackgroundColor) {
        rect->setFillColor(*o.blockBackgroundColor);
    } else {
        display::Paint p;
        p.kind = display::Paint::Kind::Image;
        p.color = {1, 1, 1, 1};
        p.file = engine::system::pathForFile(o.backgroundImage, engine::system::BaseDir::Resource);
        rect->fill = p;
    }
    b->tile_ = rect;
    if (!image.image.empty()) {
        auto pic = display::newImage(o.parent, image.image);
        const double ph = h * image.scaleValue;
        // The picture's own proportions are read before its size is changed: a 200 by 100 picture
        // on a tile 60 high at scale 0.5 becomes 60 by 30. A picture of zero height is made square
        // instead of dividing by zero.
        const double ratio = pic->height() > 0 ? pic->width() / pic->height() : 1;
        pic->setWidth(ph * ratio);
        pic->setHeight(ph);
        pic->x = o.x + image.xOffset;
        pic->y = o.y + image.yOffset;
        b->label_ = pic;
    }
    return b;
}

void AchievementsBlock::hide() {
    tile_->isVisible = false;
    if (label_) label_->isVisible = false;
    for (auto& a : attached_) a->isVisible = false;
}

void AchievementsBlock::show() {
    tile_->isVisible = true;
    if (label_) label_->isVisible = true;
    for (auto& a : attached_) a->isVisible = true;
}

void AchievementsBlock::addObject(const display::Ptr& object, bool editable) {
    if (!object) return;
    if (parent_ && object->parent() != parent_.get()) parent_->insert(object);
    attached_.push_back(object);
    if (editable) editable_.push_back(object);
}

bool AchievementsBlock::setTextValue(const std::string& text, const TextValueOptions& o) {
    // The index is unsigned, so 0 has to be refused before 1 is taken from it, or it would wrap to
    // a huge number.
    if (o.index < 1 || o.index > editable_.size()) return false;
    auto* t = dynamic_cast<display::TextObject*>(editable_[o.index - 1].get());
    if (!t) return false;
    t->setText(text);
    if (o.box) func::resizeText(*t, o.box->first, o.box->second);
    return true;
}

void AchievementsBlock::setPos(double dx, double dy) {
    tile_->x += dx;
    tile_->y += dy;
    if (label_) {
        label_->x += dx;
        label_->y += dy;
    }
    for (auto& a : attached_) {
        a->x += dx;
        a->y += dy;
    }
}

// The absolute position becomes a shift, so the other objects keep their distance from the tile:
// with the tile at 100, setX(130) moves them all by 30.
void AchievementsBlock::setX(double x) { setPos(x - tile_->x, 0); }
void AchievementsBlock::setY(double y) { setPos(0, y - tile_->y); }

}  // namespace View::Profile::Views
