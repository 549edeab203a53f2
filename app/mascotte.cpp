/*
 * Cuts one sheet image into frames, builds a sprite with three named sequences over it, and passes
 * playback and placement calls on to that sprite. The forwarding methods do nothing while the
 * sprite is null.
 */
#include "mascotte.h"

#include <algorithm>

namespace d = engine::display;

namespace {

constexpr int kFrames = 30;

// A run of frames from `start`, kept within the sheet's 30 frames ("anim_3" asks
// for 30 from frame 21, of which 10 exist).
d::SpriteSequence sequence(const std::string& name, int start, int count) {
    d::SpriteSequence s;
    s.name = name;
    s.start = start;
    // With start 11 and count 20 the room is 30 - 11 + 1 = 20, so "anim_2" runs to the last frame.
    // The lower bound of 1 keeps a start past the sheet from giving an empty run.
    s.count = std::max(1, std::min(count, kFrames - start + 1));
    s.time = 1700;
    s.loopCount = 0;
    return s;
}

}  // namespace

std::shared_ptr<mascotte> mascotte::create(const std::string& sheetPath) {
    auto m = std::make_shared<mascotte>();
    d::SheetOptions so;
    so.frameWidth = 250;
    so.frameHeight = 250;
    so.numFrames = kFrames;
    // Must agree with the frame size and kFrames: 2500 / 250 = 10 columns and 750 / 250 = 3 rows
    // make 30 frames.
    so.sheetContentWidth = 2500;
    so.sheetContentHeight = 750;
    auto sheet = d::newImageSheet(sheetPath, d::BaseDir::Resource, so);
    m->sprite = d::newSprite(nullptr, sheet,
                             {sequence("anim_1", 1, 9), sequence("anim_2", 11, 20), sequence("anim_3", 21, 30)});
    return m;
}

void mascotte::play(const std::string& name) {
    if (!sprite) return;
    sprite->setSequence(name);
    sprite->play();
}
void mascotte::pause() {
    if (sprite) sprite->pause();
}
void mascotte::setFrame(int frame) {
    if (sprite) sprite->setFrame(frame);
}
void mascotte::setSequence(const std::string& name) {
    if (sprite) sprite->setSequence(name);
}
void mascotte::setPosition(double x, double y) {
    if (!sprite) return;
    sprite->x = x;
    sprite->y = y;
}
void mascotte::setScale(double xs, double ys) {
    if (!sprite) return;
    sprite->xScale = xs;
    sprite->yScale = ys;
}
void mascotte::setAnchor(double ax, double ay) {
    if (!sprite) return;
    sprite->anchorX = ax;
    sprite->anchorY = ay;
}
void mascotte::removeSelf() {
    if (sprite) sprite->removeSelf();
}
