/*
 * Draws the rewarded-video row and switches it between two states, the offer and a countdown.
 * build places the parts once, the picture first, since the background and the texts are sized or
 * placed from it. showColldown enters the waiting state through deactivate, then a one-second
 * timer lowers held_ and calls activate at the end. timerDesc exists only in the waiting state,
 * and cooltdownTimer is nonzero only while the timer runs. The timer and the finalize handler hold
 * the row weakly, so neither keeps it alive.
 */
#include "View/Shop/Views/RevardVideoView.h"

#include <cstdio>

#include "Assets/Atlas/Common.h"
#include "Model/Font.h"
#include "engine/core/Error.h"
#include "engine/display/Screen.h"
#include "engine/display/Transition.h"

namespace View::Shop::Views {

namespace display = engine::display;
namespace widget = engine::widget;
namespace transition = engine::display::transition;

namespace {

constexpr const char* kOfferText = "Получить подсказку за видео";
constexpr const char* kWaitText = "Следующее видео через:";
constexpr const char* kOfferTextV2 = "Подсказка\nза видео";
constexpr const char* kWaitTextV2 = "Через\n";

std::shared_ptr<display::TextObject> makeText(const display::GroupPtr& parent, const std::string& text, double size,
                                              const std::string& align = "left") {
    display::TextOptions o;
    o.text = text;
    o.font = Font::REGULAR;
    o.fontSize = size;
    o.align = align;
    auto t = display::newText(parent, o);
    t->setFillColor(0.2, 0.2, 0.2);
    return t;
}

}  // namespace

// Negative input counts as zero, and whole hours are dropped: 3725 seconds are 62 minutes and 5
// seconds, and 62 modulo 60 gives "02:05".
std::string RevardVideoView::formatSeconds(long long t) {
    if (t < 0) t = 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2lld:%.2lld", (t / 60) % 60, t % 60);
    return buf;
}

std::shared_ptr<RevardVideoView> RevardVideoView::create(const Options& options, Layout layout) {
    if (!options.parent) throw engine::Error("RevardVideoView: options.parent is required");
    // The constructor is private, so make_shared cannot reach it. build has to wait until the
    // shared pointer owns the row, because weak_from_this yields an empty pointer before that.
    std::shared_ptr<RevardVideoView> row(new RevardVideoView(layout));
    row->build(options);
    return row;
}

RevardVideoView::~RevardVideoView() { stopTimer(); }

void RevardVideoView::build(const Options& o) {
    const auto& m = display::screen();
    parent = o.parent;
    double width = o.width;
    if (width <= 0)
        width = (layout_ == Layout::Single ? m.contentWidth : m.actualContentWidth()) - 2 * kMargin;

    // 1. The background takes every touch and hands it to the screen.
    widget::ButtonOptions bo;
    bo.id = "RevardVideoView:createBackgroundForVideo";
    bo.defaultFile = "Assets/Sprites/button-item-default.png";
    bo.overFile = "Assets/Sprites/button-item-over.png";
    bo.width = m.contentWidth;
    bo.height = m.actualContentHeight() / 8;
    bo.at.left = 0;
    bo.at.top = o.top;
    bo.onEvent = o.listener;
    background = widget::newButton(parent, bo);

    // 2. The picture with its two states.
    const auto& sheetInfo = Assets::Atlas::Common();
    auto sheet = sheetInfo.newImageSheet();
    display::SpriteSequence on, off;
    on.name = "on";
    // A frame name the atlas does not know falls back to frame 1.
    on.frames = {sheetInfo.getFrameIndex("rewarded-video-on").value_or(1)};
    off.name = "off";
    off.frames = {sheetInfo.getFrameIndex("rewarded-video-off").value_or(1)};
    buttonVideo = display::newSprite(parent, sheet, {on, off});
    buttonVideo->setSequence("on");
    buttonVideo->anchorX = 0;
    buttonVideo->anchorY = 0;
    buttonVideo->x = kMargin;
    buttonVideo->y = o.top + 4;
    // One factor for both axes keeps the picture's proportions: a picture 600 wide in a row of 300
    // is drawn at 0.5. A picture without width keeps its own size, which avoids a division by
    // zero.
    const double scale = buttonVideo->width() > 0 ? width / buttonVideo->width() : 1;
    buttonVideo->xScale = buttonVideo->yScale = scale;
    const double picW = buttonVideo->contentWidth(), picH = buttonVideo->contentHeight();

    // 3. The background hugs the picture.
    background->yScale = background->height() > 0 ? (picH + 8) / background->height() : 1;
    // The picture starts 4 below the row's top, so a drawn height of 60 gives a background of 68
    // with its middle at top + 34, leaving 4 above and below.
    background->y = o.top + (picH + 8) / 2;

    // 4. The texts, at the picture's vertical middle.
    const double midY = buttonVideo->y + picH / 2;
    if (layout_ == Layout::Single) {
        textVideo = makeText(parent, kOfferText, 16);
        textVideo->x = kMargin + picW / 1.8;
        textVideo->y = midY;
    } else {
        priceText = makeText(parent, "0\nруб.", 12, "center");
        textVideo = makeText(parent, kOfferTextV2, 12, "center");
        watchText = makeText(parent, "Смотреть", 12, "center");
        // The three texts stand at the middles of the second, third and fourth quarters of the
        // width; the first quarter stays free of text.
        priceText->x = 1.5 * width / 4;
        textVideo->x = 2.5 * width / 4;
        watchText->x = 3.5 * width / 4;
        priceText->y = textVideo->y = watchText->y = midY;
    }

    // 5. The background's removal stops the countdown.
    std::weak_ptr<RevardVideoView> weak = weak_from_this();
    // Covers the case where the parent or the screen is removed without a call to destroy, which
    // would otherwise leave the timer ticking.
    background->addEventListener("finalize", [weak](const engine::Value&) {
        if (auto row = weak.lock()) row->finalize();
        return false;
    });
}

// Zero means that no timer runs, so repeated calls from activate's tick, destroy, finalize and the
// destructor do no harm.
void RevardVideoView::stopTimer() {
    if (cooltdownTimer) engine::runtime().cancelTimer(cooltdownTimer);
    cooltdownTimer = 0;
}

void RevardVideoView::showValue(long long t) {
    if (timerDesc) timerDesc->setText(formatSeconds(t));
}

void RevardVideoView::showColldown(long long seconds) {
    // An earlier countdown has to end first, or two timers would both lower held_. deactivate must
    // also come before showValue, as it makes the label that showValue writes to.
    stopTimer();
    deactivate();
    held_ = seconds;
    std::weak_ptr<RevardVideoView> weak = weak_from_this();
    // Each tick shows the held value and then stores one less. Starting from 3, the label reads
    // 00:03 at once and again on the first tick, then 00:02 and 00:01; the fourth tick reaches 0,
    // brings back the offer and cancels the timer. The count of 0 passed below sets no limit, so
    // stopTimer is what ends the ticking.
    cooltdownTimer = engine::runtime().performWithDelay(
        1000,
        [weak](const engine::TimerEvent&) {
            auto row = weak.lock();
            if (!row) return;
            const long long t = row->held_;
            row->held_ = t - 1;
            row->showValue(t);
            if (t < 1) {
                row->activate();
                row->stopTimer();
            }
        },
        0);
    showValue(seconds);
}

// The object's address makes the tag differ between rows that exist at the same time, so
// cancelling one row's blink leaves another's running.
std::string RevardVideoView::blinkTag() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "RevardVideoView:blink:%p", static_cast<const void*>(this));
    return buf;
}

void RevardVideoView::blink(const BlinkOptions& options) {
    if (!buttonVideo || buttonVideo->isRemoved()) return;
    // Ends a blink still under way, so two fades never compete for the picture's alpha.
    transition::cancel(blinkTag());
    auto p = transition::params({{"alpha", 0}}, options.time);
    // A count of zero or less still gives one blink.
    p.iterations = std::max(1, options.iterations);
    p.tag = blinkTag();
    p.onComplete = [](const display::Ptr& obj) {
        if (obj) obj->alpha = 1;
    };
    // The fade runs towards alpha 0, so a cancelled blink needs the same reset as a finished one,
    // or the picture would stay partly transparent.
    p.onCancel = p.onComplete;
    transition::to(buttonVideo, p);
}

void RevardVideoView::deactivate() {
    if (buttonVideo) buttonVideo->setSequence("off");
    if (!textVideo) return;
    textVideo->setText(layout_ == Layout::Single ? kWaitText : kWaitTextV2);
    // A repeated call keeps the existing label, so the parent never collects a second one.
    if (timerDesc) return;
    if (layout_ == Layout::Single) {
        timerDesc = makeText(parent, "", 16);
        timerDesc->x = textVideo->x + textVideo->width() / 1.6;
        timerDesc->y = textVideo->y;
    } else {
        timerDesc = makeText(parent, "", 14, "center");
        timerDesc->x = textVideo->x;
        timerDesc->y = textVideo->y + textVideo->height() / 3;
    }
}

void RevardVideoView::activate() {
    if (textVideo) textVideo->setText(layout_ == Layout::Single ? kOfferText : kOfferTextV2);
    if (buttonVideo) buttonVideo->setSequence("on");
    // Dropping the pointer as well makes showValue do nothing and lets the next deactivate create
    // a new label.
    if (timerDesc) timerDesc->removeSelf();
    timerDesc.reset();
}

// The blink is cancelled while the picture is still on the display. Parts that went with their
// parent are skipped, so a second call is harmless. Removing the background also fires its
// finalize handler, which finds the timer already stopped.
void RevardVideoView::destroy() {
    stopTimer();
    if (buttonVideo) transition::cancel(blinkTag());
    const display::Ptr parts[] = {buttonVideo, textVideo, timerDesc, priceText, watchText, background};
    for (const auto& p : parts)
        if (p && !p->isRemoved()) p->removeSelf();
    timerDesc.reset();
}

void RevardVideoView::finalize() { stopTimer(); }

}  // namespace View::Shop::Views
