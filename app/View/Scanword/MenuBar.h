#pragma once
// The grid scene's folding menu: the menu button carries the hint counter under
// a lamp; a touch on it drops a column of item buttons below it or folds them
// back, and the lamp blinks while a free video hint is ready. The recorded item
// images and the blink flag are shared by every menu bar.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/display/Transition.h"

namespace View::Scanword {

class MenuBar : public std::enable_shared_from_this<MenuBar> {
public:
    struct ButtonOptions {
        std::optional<int> position;  // place among the items, from 1
        std::optional<double> width, height;
    };
    static constexpr double kFoldMs = 150;
    static constexpr double kBlinkMs = 500;
    static constexpr double kItemGap = 8;

    // `new`: the menu button (made and placed by the caller), the back button
    // (not read further) and the counter colour.
    static std::shared_ptr<MenuBar> create(const std::shared_ptr<engine::display::ImageObject>& menu,
                                           const engine::display::Ptr& back, const engine::display::Color& counter);
    ~MenuBar();
    MenuBar(const MenuBar&) = delete;
    MenuBar& operator=(const MenuBar&) = delete;

    std::shared_ptr<engine::display::ImageObject> addButton(const std::string& name, const std::string& image,
                                                            engine::display::TouchListener listener,
                                                            const ButtonOptions& options = {});
    void removeButton(const std::string& name);
    void changeButtonImage(const std::string& name, const std::string& image);
    // The image recorded for a name ("" when none).
    static std::string getImage(const std::string& name);
    const std::shared_ptr<engine::display::ImageObject>& getMenuBar() const { return menu; }
    double getButtonHeight() const;
    // A number shows as the counter; anything else is reported and ignored; no
    // value at all raises "bad argument #1 to 'setHints' (number expected, got no value)".
    void setHints(const std::optional<engine::Value>& count);
    void setHints(int64_t count) { setHints(std::optional<engine::Value>(engine::Value(count))); }
    void showNotification();
    static bool getBlinker();
    void hideNotification();
    void showMenu(std::optional<double> timeMs = std::nullopt);
    void hideMenu(std::optional<double> timeMs = std::nullopt);
    void removeSelf();

    std::shared_ptr<engine::display::ImageObject> menu;
    engine::display::GroupPtr group;
    engine::display::GroupPtr menuItemsGroup;
    std::vector<std::shared_ptr<engine::display::ImageObject>> menuItems;
    std::shared_ptr<engine::display::ImageObject> menuImage;
    std::shared_ptr<engine::display::TextObject> hintText;
    bool isExpanded = false;
    engine::display::transition::Handle transitionCollapse{};
    // The frame the lamp shows ("menu-lamp" or "menu-timer").
    const std::string& lampFrame() const { return lamp_; }

private:
    MenuBar() = default;
    void stopBlink();
    void setLamp(const std::string& frame);
    std::shared_ptr<engine::display::ImageObject> itemByName(const std::string& name) const;
    engine::TimerId blink_ = 0;
    int blinkTicks_ = 0;
    std::string lamp_ = "menu-lamp";
};

}  // namespace View::Scanword
