#pragma once
// A small titled message window laid over a screen: a title with an optional
// icon, a body text and a close icon. It fades in and, unless autoHide is off,
// fades out from 9000 ms and removes itself at 12 000 ms; a touch on it keeps
// it. Touches, closing and removal go to its one listener.
#include <functional>
#include <memory>
#include <string>

#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"

class PopupMessage;

struct PopupEvent {
    std::string type;  // "touchWindow", "closeWindow" or "destroy"
    std::string phase;  // the touch phase ("" for "destroy")
    engine::display::TouchEvent touch;  // the touch, for the touch events
    PopupMessage* target = nullptr;     // the popup
};
// The answer to "touchWindow" is the touch's answer (false lets it go on).
using PopupListener = std::function<bool(const PopupEvent&)>;

struct PopupOptions {
    engine::display::GroupPtr parent;  // required
    double x = 0, y = 0;
    double width = 200;  // required
    double height = 50;
    double windowRound = 3;
    engine::display::Color colorWindow{0.5, 0.5, 0.5, 1};
    std::string imageFill;         // fills the window in white instead, no outline
    std::string imageButtonClose;  // required
    std::string image;             // icon before the title
    double imageWidth = 60;
    std::string title;
    std::string fontTitle = engine::display::kSystemFont;
    double titleSize = 14;
    engine::display::Color colorTitle{1, 1, 1, 1};
    std::string font = engine::display::kSystemFont;
    double fontSize = 14;
    engine::display::Color colorText{1, 1, 1, 1};
    PopupListener listener;
    bool autoHide = true;
};

class PopupMessage : public std::enable_shared_from_this<PopupMessage> {
public:
    static constexpr double kRound = 3;
    static constexpr double kMargin = 8;
    static constexpr double kTextGap = 20;
    static constexpr double kAutoHideDelay = 9000;
    static constexpr double kFadeOut = 3000;

    // The popup's `new`: builds it in options.parent and starts its fades. The
    // popup stays alive while it is on the display, whoever holds the handle.
    static std::shared_ptr<PopupMessage> create(const std::string& text, PopupOptions options);

    engine::display::GroupPtr group;
    engine::display::Ptr window;
    std::shared_ptr<engine::display::ImageObject> buttonClose;
    engine::display::GroupPtr title;
    engine::display::Ptr titleImage;
    std::shared_ptr<engine::display::TextObject> titleText;
    std::shared_ptr<engine::display::TextObject> text;
    PopupOptions options;
    // A popup that shows a cropped text keeps the whole one here (the joke
    // popup); isFullSize is set once the whole text is shown.
    std::string fullText;
    bool isFullSize = false;

    // Resizes the window to the new text, then shows it.
    void setText(const std::string& newText);
    // Sends "destroy", stops the animations and removes the popup; later calls do nothing.
    void destroy();
    bool isAlive() const { return alive_; }
    const std::string& pendingText() const { return pendingText_; }

private:
    void build(const std::string& body);
    bool onWindowTouch(const engine::display::TouchEvent& e);
    bool onCloseTouch(const engine::display::TouchEvent& e);
    void stopAnimations();
    bool alive_ = true;
    std::string pendingText_;
};
