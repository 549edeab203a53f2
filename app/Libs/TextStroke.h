#pragma once
// Outlined text: four copies in the outline colour one unit off diagonally,
// and the main text on top. Moving the main text later leaves its outline.
#include <memory>
#include <string>
#include <vector>

#include "engine/display/Text.h"

class TextStroke {
public:
    static std::shared_ptr<TextStroke> create(const engine::display::Color& textColor,
                                              const engine::display::Color& outlineColor,
                                              const engine::display::TextOptions& options,
                                              const engine::display::GroupPtr& parent);
    std::shared_ptr<engine::display::TextObject> text;
    std::vector<std::shared_ptr<engine::display::TextObject>> shadows;

    void setText(const std::string& s);
    void setAnchorX(double v);
    void setAnchorY(double v);
};
