#pragma once
// The tour's spotlight: the darkening with its hole over the box, the pointer
// that glides to each step, and the step's captions beside it.
#include <memory>
#include <string>

#include "View/Tutorial/TutorialItem.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"

namespace View::Tutorial::Views {

// Where the pointer stands for a step, before the screen origin is added.
struct PointerPlacement {
    double x = 0, y = 0, anchorX = 0.5, anchorY = 0.5, xScale = 1, yScale = 1, rotation = 0;
};
PointerPlacement pointerPlacement(const TutorialItem& item);
bool inRightHalf(const Coordinates& c);
bool inLowerHalf(const Coordinates& c);

class Selector : public std::enable_shared_from_this<Selector> {
public:
    static constexpr double kPointerSize = 100;
    static constexpr double kGlideMs = 500;
    static constexpr double kCaptionGap = 50;
    static constexpr double kMaskSize = 150;

    struct Options {
        engine::display::GroupPtr parent;
        std::string selectMast = "Assets/Mask/Circle.png";
    };
    static std::shared_ptr<Selector> create(const Options& options);

    engine::display::GroupPtr group;
    engine::display::Ptr dim, spot;
    std::shared_ptr<engine::display::ImageObject> pointer;
    std::shared_ptr<engine::display::TextObject> caption, captionAdditional;

    void selectItem(const TutorialItem& item);
    void destroy();

private:
    void showCaptions(const TutorialItem& item);
    bool selected_ = false;
};

}  // namespace View::Tutorial::Views
