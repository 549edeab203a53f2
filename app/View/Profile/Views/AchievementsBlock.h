#pragma once
// One achievement tile of the profile: a rounded tile with an optional label
// picture, carrying attached objects that move, show and hide with it. The
// attached objects marked editable are the tile's values, from index 1.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"
#include "engine/display/Text.h"

namespace View::Profile::Views {

class AchievementsBlock {
public:
    struct Options {
        engine::display::GroupPtr parent;
        double x = 0, y = 0;
        std::optional<double> width, height;  // 0.44 and 0.2 of the content width
        double radius = 5;
        std::string backgroundImage = "Images/Profile/ahivement_button.png";
        std::optional<engine::display::Color> blockBackgroundColor;  // fills the tile instead of the picture
    };
    struct ImageOptions {
        std::string image;  // none by default
        double xOffset = 0, yOffset = 0;
        double scaleValue = 1;  // the picture's height is the tile's height times this
    };
    struct TextValueOptions {
        size_t index = 1;
        std::optional<std::pair<double, double>> box;  // shrink the text into it
    };

    static std::shared_ptr<AchievementsBlock> create(const Options& options, const ImageOptions& image);
    static std::shared_ptr<AchievementsBlock> create(const Options& options) {
        return create(options, ImageOptions());
    }

    void hide();
    void show();
    void addObject(const engine::display::Ptr& object, bool editable = false);
    // False when no editable text is at the index.
    bool setTextValue(const std::string& text, const TextValueOptions& options);
    bool setTextValue(const std::string& text) { return setTextValue(text, TextValueOptions()); }
    const std::vector<engine::display::Ptr>& getEditableObjects() const { return editable_; }
    void setPos(double dx, double dy);
    void setX(double x);
    void setY(double y);

    const engine::display::Ptr& tile() const { return tile_; }
    const engine::display::Ptr& blockLabelImage() const { return label_; }

private:
    engine::display::GroupPtr parent_;
    engine::display::Ptr tile_, label_;
    std::vector<engine::display::Ptr> editable_, attached_;
};

}  // namespace View::Profile::Views
