#pragma once
// The top bar of the app's full screens: a strip 46 high across the visible
// width, just under the safe area, holding square image buttons and texts.
// Each screen builds its own bar and inserts its group into its scene.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/widget/Button.h"

class ActionBar {
public:
    static constexpr double kHeight = 46;
    static constexpr double kButtonSize = 46;
    static constexpr double kHalfButton = 23;

    struct Options {
        std::optional<engine::display::Color> color;  // panel colour, white when absent
        std::string backGroundImg;                    // an image for the panel instead
        engine::display::SheetPtr spriteSheet;        // with frameShadow: a shadow strip under the bar
        std::optional<int> frameShadow;
    };
    struct Images {
        Images(std::string normal, std::string over, std::optional<engine::display::Color> tinted = std::nullopt)
            : defaultFile(std::move(normal)), overFile(std::move(over)), tint(tinted) {}
        std::string defaultFile, overFile;
        // Multiplies both pictures. The back pair is drawn white for the
        // coloured bars; on a white panel it needs a dark tint to be seen.
        std::optional<engine::display::Color> tint;
    };
    // The tint of white button pictures on a white panel.
    static engine::display::Color onLightPanel() { return {0.2, 0.2, 0.2, 1}; }
    struct StaticTextOptions {
        double anchorX = 0.5;
        engine::display::Color color{1, 1, 1, 1};
        std::string font = engine::display::kSystemFont;
        double fontSize = 14;
    };
    struct DynamicTextOptions {
        engine::display::Color color{0, 0, 0, 1};
        std::string font = engine::display::kSystemFont;
        double fontSize = 8;
        double height = 10;  // 0: sized to the text
        double width = 34;   // 0: sized to the text
        std::string align = "center";
    };

    // The bar's `new`: builds the group, the panel and the optional shadow, under the safe area.
    static std::shared_ptr<ActionBar> create(const Options& options);
    static std::shared_ptr<ActionBar> create() { return create(Options()); }

    engine::display::GroupPtr group;
    engine::display::Ptr panel;
    engine::display::Ptr shadow;

    // An image button in the slot [x, x + 46]; a disabled one is a grey picture
    // that answers every tap with the no-connection alert.
    engine::display::Ptr addButton(double x, const Images& images, bool isDisabled,
                                   engine::widget::ButtonListener onEvent);
    // A sheet frame drawn 46 x 46 in the slot at x; a listener, when given, hears its touches.
    std::shared_ptr<engine::display::ImageObject> addFrameButton(double x, const engine::display::SheetPtr& sheet,
                                                                 int frame,
                                                                 engine::display::TouchListener listener = {});
    std::shared_ptr<engine::display::TextObject> addStaticText(const std::string& text, double x,
                                                               const StaticTextOptions& options);
    std::shared_ptr<engine::display::TextObject> addStaticText(const std::string& text, double x) {
        return addStaticText(text, x, StaticTextOptions());
    }
    std::shared_ptr<engine::display::TextObject> addDynamicText(const std::string& text, double x,
                                                                const DynamicTextOptions& options);
    std::shared_ptr<engine::display::TextObject> addDynamicText(const std::string& text, double x) {
        return addDynamicText(text, x, DynamicTextOptions());
    }

    engine::display::GroupPtr getGroup() const { return group; }
    static double getButtonSize() { return kButtonSize; }
    static double getDefaultHeight() { return kHeight; }

    // Fades the object out and in three times, 300 ms apart; fully visible after 1500 ms.
    void blink(const engine::display::Ptr& target);
    // Removes every display object of the bar, the panel and the shadow too.
    void clean();
    // Removes the bar from the display and empties this object.
    void destroy();
};

// The alert a disabled bar button shows.
namespace ActionBarTexts {
inline constexpr const char* kDisabledTitle = "Внимание!";
inline constexpr const char* kDisabledMessage = "Для использования данной возможности необходимо подключение к Интернет.";
inline constexpr const char* kDisabledButton = "ОК";
}  // namespace ActionBarTexts
