#pragma once
// A mascot: a sprite playing named sequences of one sheet image of 30 frames
// (250 x 250 pixels, ten a row, three rows).
#include <memory>
#include <string>

#include "engine/display/Sprite.h"

class mascotte {
public:
    // The sheet image among the app's resources.
    static std::shared_ptr<mascotte> create(const std::string& sheetPath);
    std::shared_ptr<engine::display::SpriteObject> sprite;

    void play(const std::string& sequence = "anim_1");
    void pause();
    void setFrame(int frame);
    void setPose(int frame) { setFrame(frame); }
    void setSequence(const std::string& name);
    void setPosition(double x, double y);
    void setScale(double xs, double ys);
    void setAnchor(double ax, double ay);
    std::shared_ptr<engine::display::SpriteObject> getSprite() const { return sprite; }
    void removeSelf();
};
