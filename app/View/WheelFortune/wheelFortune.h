#pragma once
// The prize wheel: a circular picture of equal sectors, each with a text and a
// subtext, that spins to a weighted random sector, lights it up and lets the
// player take the prize by touching the light. It knows nothing of hints:
// each sector carries a tag and a value for the listener. The group's origin
// is the wheel centre. Events dispatched on the widget: "twist" (a swipe asks
// for a spin; the owner answers with twist()) and "pickup" (the light touched).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Assets/Atlas/SheetDescriptor.h"
#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/physics/Physics.h"

namespace View::WheelFortune {

class wheelFortune : public engine::display::Group {
public:
    // The tag of every animation a wheel runs, so that an owner can stop them
    // without touching anyone else's.
    static constexpr const char* kTransitionTag = "wheelFortune";

    struct Options {
        engine::display::SheetPtr sheet;                  // with info: the pictures are frames of it
        const Assets::Atlas::SheetDescriptor* info = nullptr;
        std::string imageWheel, imageWheelCenter, imageWinSector;  // frame names, or image files
        std::string font;
        int countItems = 0;
        double size = 310;
        double offsetYText = 0;
        double offsetYSubtext = 0;
        double textSize = 32;
        double subtextSize = 12;
        std::optional<double> subtextRotation;
        double centerScaleX = 0.45, centerScaleY = 0.45;
        double winSectorScale = 0.498;
        double winSectorOffsetX = 0, winSectorOffsetY = 0;
        bool fingerTwist = false;
    };
    struct ItemParams {
        int64_t weight = 0;
        std::string tag;
        engine::Value value;
        engine::display::Color color{0, 0, 0, 1};
        engine::display::Color color_over{0, 0, 0, 1};
    };
    struct Item {
        std::string textObject, subtextObject;
        std::shared_ptr<engine::display::TextObject> text, subtext;        // drawn in color
        std::shared_ptr<engine::display::TextObject> winTextObject, winSubtextObject;  // lit copies
        std::string type = "text";
        std::string tag;
        engine::Value value;
        int64_t startRangeWeight = 1, endRangeWeight = 0;
        int index = 0;  // from 1
    };
    using Listener = std::function<void(const Item& item)>;

    static std::shared_ptr<wheelFortune> init(Listener listener, const Options& options);

    void addTextItem(const std::string& text, const std::string& subtext, const ItemParams& params);
    // Draws a sector and spins to it; nothing at all without a weight to draw from.
    void twist();
    void selectSector();
    void stop() { finalize(); }
    void finalize();

    // The item a draw number falls on (nullptr outside 1..sumWeight).
    const Item* itemForDraw(int64_t r) const;

    Listener listener;
    Options options;
    std::vector<Item> items;
    std::optional<int64_t> sumWeight;
    engine::display::GroupPtr wheel;  // the turning group
    std::shared_ptr<engine::display::ImageObject> wheelImage;
    std::shared_ptr<engine::display::ImageObject> center;
    const Item* selectedIndex = nullptr;
    std::shared_ptr<engine::display::ImageObject> selectedSector;  // the light, once shown
    engine::physics::BodyPtr body;
    bool isSwipeArmed() const { return swipeArmed_; }
    double sectorAngle() const { return sector_; }

    wheelFortune() = default;

private:
    void create();
    std::shared_ptr<engine::display::ImageObject> picture(const engine::display::GroupPtr& parent,
                                                          const std::string& name, double w, double h);
    bool onWheelTouch(const engine::display::TouchEvent& e);
    void turn(double to, double ms, const std::string& easing, std::function<void()> then);
    std::string tag() const;
    void pulse(const engine::display::Ptr& obj);

    double sector_ = 0;
    bool swipeArmed_ = false;
    std::vector<engine::display::GroupPtr> winSubGroups_;  // the lit subtexts' groups, by item
};

}  // namespace View::WheelFortune
