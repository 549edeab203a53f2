#pragma once
// The touchable row that offers one hint for a rewarded video. It shows either
// the offer or, while the next video is not allowed yet, a countdown that
// reverts to the offer by itself; every touch goes to the screen's listener,
// which decides what a tap does. The row only displays.
#include <memory>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Sprite.h"
#include "engine/display/Text.h"
#include "engine/widget/Button.h"

namespace View::Shop::Views {

class RevardVideoView : public std::enable_shared_from_this<RevardVideoView> {
public:
    static constexpr double kMargin = 8;

    struct Options {
        engine::display::GroupPtr parent;  // required: every part of the row goes in it
        double top = 0;                    // the row's top edge in the parent
        engine::widget::ButtonListener listener;
        double width = 0;  // the picture's width; 0: the layout's default
    };
    struct BlinkOptions {
        double time = 300;
        int iterations = 3;
    };
    // The two layouts of the row: one label, or three columns of text.
    enum class Layout { Single, ThreeColumns };

    // Throws when parent is missing.
    static std::shared_ptr<RevardVideoView> create(const Options& options, Layout layout = Layout::Single);
    ~RevardVideoView();

    // Deactivates and counts the whole seconds down to zero, once a second.
    void showColldown(long long seconds);
    void blink(const BlinkOptions& options);
    void blink() { blink(BlinkOptions()); }
    void deactivate();
    void activate();
    // Stops the countdown and removes the whole row.
    void destroy();
    // Stops the countdown; runs by itself when the background leaves the display.
    void finalize();

    engine::display::GroupPtr parent;
    std::shared_ptr<engine::widget::Button> background;
    std::shared_ptr<engine::display::SpriteObject> buttonVideo;
    std::shared_ptr<engine::display::TextObject> textVideo;
    std::shared_ptr<engine::display::TextObject> timerDesc;  // only while deactivated
    // The three-column layout's other texts.
    std::shared_ptr<engine::display::TextObject> priceText, watchText;
    engine::TimerId cooltdownTimer = 0;  // only while a countdown runs

    Layout layout() const { return layout_; }
    bool isCountingDown() const { return cooltdownTimer != 0; }
    // "%.2d:%.2d" of the whole minutes modulo 60 and the seconds.
    static std::string formatSeconds(long long t);

private:
    explicit RevardVideoView(Layout layout) : layout_(layout) {}
    void build(const Options& options);
    void showValue(long long t);
    void stopTimer();
    std::string blinkTag() const;

    Layout layout_;
    long long held_ = 0;
};

}  // namespace View::Shop::Views
