/*
 * Declares a bar of three buttons in one display group, with a single listener told of them by a
 * type string and per-type calls to hide, show or query each.
 */
#pragma once
// The tour's bottom bar: "НАЗАД", "ЗАВЕРШИТЬ\nОБУЧЕНИЕ" and "ДАЛЕЕ".
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/widget/Button.h"

namespace View::Tutorial::Views {

class NavigatorBottomButtons {
public:
    using Listener = std::function<void(const std::string& type)>;  // "close", "next", "previous"

    static std::shared_ptr<NavigatorBottomButtons> create();

    engine::display::GroupPtr group;
    std::shared_ptr<engine::widget::Button> buttonclose, buttonnext, buttonprevious;
    std::shared_ptr<engine::display::ImageObject> arrowPrevious;

    // Only one listener is held, so each call replaces the one before, and it is empty until the
    // first call.
    void setListener(Listener fn) { listener_ = std::move(fn); }
    void hideButton(const std::string& type);
    void showButton(const std::string& type);
    bool isShown(const std::string& type) const;
    void destroy();

private:
    void setShown(const std::string& type, bool on);
    Listener listener_;
};

}  // namespace View::Tutorial::Views
