/*
 * Draws a tile that counts down to new issues, or shows a random teaser phrase when there is
 * nothing to count. After building, it sends a HEAD request and takes the Last-Modified date as
 * its base; setTimeleft adds kWaitSeconds and picks the timer or the phrase. A one-second timer
 * then recomputes the remainder from the clock until it runs out and the phrase takes over. Both
 * faces are drawn in graph_, which is emptied before either is built, and finalize stops the timer
 * and the request.
 */
#include "View/ScanwordList/ComingSoonItemView.h"

#include "Assets/Atlas/Feed.h"
#include "Libs/DateLib.h"
#include "Model/Font.h"
#include "const.h"
#include "engine/data/Random.h"
#include "engine/display/Image.h"
#include "func.h"

namespace View::ScanwordList {

namespace display = engine::display;

namespace {

constexpr double kGap = 8;

// Kept as a runtime service so that tiles share one sheet, which feedSheet creates on first use.
struct TimerSheet {
    display::SheetPtr sheet;
};
const display::SheetPtr& feedSheet() {
    auto& s = engine::runtime().service<TimerSheet>();
    if (!s.sheet) s.sheet = Assets::Atlas::Feed().newImageSheet();
    return s.sheet;
}
int frame(const char* name) { return Assets::Atlas::Feed().getFrameIndex(name).value_or(0); }

// Grows the font by 1 until the text is at least the width wide.
void growToWidth(display::TextObject& t, double width) {
    // The cap of 400 steps ends the loop for text that never gets wider, such as an empty string.
    for (int i = 0; i < 400 && t.textWidth() < width; ++i) t.setFontSize(t.fontSize() + 1);
}

std::shared_ptr<display::TextObject> text(const display::GroupPtr& parent, const std::string& s, bool bold,
                                          double size) {
    display::TextOptions o;
    o.text = s;
    o.font = std::string(bold ? Font::BOLD : Font::REGULAR);
    o.fontSize = size;
    return display::newText(parent, o);
}

}  // namespace

const std::array<const char*, 4>& ComingSoonItemView::phrases() {
    static const std::array<const char*, 4> p = {"УЖЕ НА ПОДХОДЕ!", "СОВСЕМ СКОРО!", "УЖЕ СОВСЕМ РЯДОМ!",
                                                 "ПОЧТИ ГОТОВО!"};
    return p;
}

// Building happens after make_shared because weak_from_this gives an empty pointer inside a
// constructor, and the callbacks would then never reach the tile.
TilePtr ComingSoonItemView::create(const TileOptions& options) {
    auto t = std::make_shared<ComingSoonItemView>();
    t->build(options);
    t->runCountdown();
    return t;
}

// The timer is bound to the tile's group and the HEAD answer holds the tile
// weakly, so a tile dropped without finalize leaves nothing running.
ComingSoonItemView::~ComingSoonItemView() = default;

void ComingSoonItemView::build(const TileOptions& o) {
    x_ = o.x;
    y_ = o.y;
    // The gap is taken from the right and bottom only, as x_ and y_ stay put: a width of 160 draws
    // 152.
    w_ = o.width - kGap;
    h_ = o.height - kGap;
    group_ = display::newGroup(o.parent);
    tile_ = display::newRoundedRect(group_, x_, y_, w_, h_, 8);
    tile_->anchorX = tile_->anchorY = 0;
    tile_->fill = display::sheetPaint(feedSheet(), frame("cover-timer"));
    tile_->name = "comingSoonTile";
    title = text(group_, "НОВЫЕ ВЫПУСКИ", true, w_ / 20);
    title->setFillColor(0.85, 0.1, 0.1);
    growToWidth(*title, w_ - 10);
    title->anchorY = 0;
    title->x = x_ + w_ / 2;
    title->y = y_ + 12;
    graph_ = display::newGroup(group_);
    std::weak_ptr<ITile> weak = weak_from_this();
    // Covers a group removed by someone else, not through destroy. The weak pointer keeps the
    // group's listener from holding the tile that owns the group.
    group_->addEventListener("finalize", [weak](const engine::Value&) {
        if (auto self = weak.lock()) static_cast<ComingSoonItemView*>(self.get())->finalize();
        return false;
    });
}

void ComingSoonItemView::destroy() {
    // Removing the group can run finalize again through the listener; that is harmless, as the
    // first run zeroes both ids.
    finalize();
    if (group_) group_->removeSelf();
}

void ComingSoonItemView::runCountdown() {
    std::weak_ptr<ITile> weak = weak_from_this();
    engine::net::RequestParams params;
    params.timeout = 5000;
    requestTime = engine::net::request(
        Const::SERVER_PATH + std::string(Const::VERSION_NAME), "HEAD",
        [weak](const engine::net::NetworkEvent& e) {
            auto self = std::static_pointer_cast<ComingSoonItemView>(weak.lock());
            if (!self) return;
            // The request is over, so its id is cleared and finalize won't try to cancel it.
            self->requestTime = 0;
            if (e.isError || e.status < 200 || e.status > 300) {
                self->createTextCommingSoon();
                return;
            }
            // A malformed date counts as absent: the default date of 1980.
            std::optional<int64_t> when;
            if (auto h = e.header("Last-Modified")) when = DateLib::parseHttpDate(*h);
            if (!when) when = DateLib::parseHttpDate(kDefaultDate);
            self->setTimeleft(when.value_or(0));
        },
        params);
}

void ComingSoonItemView::setTimeleft(int64_t lastModified) {
    const int64_t left = lastModified + kWaitSeconds - engine::runtime().epochSeconds();
    // Two seconds or more start the timer; one or less goes straight to the phrase. The timer face
    // keeps its initial zeros until the first tick, a second later.
    if (left > 1) {
        createTimer();
        runTimer(lastModified);
    } else {
        createTextCommingSoon();
    }
}

// releaseMoment is the bare Last-Modified time. setCounterTime adds kWaitSeconds itself, so
// passing a sum would count the wait twice.
void ComingSoonItemView::runTimer(int64_t releaseMoment) {
    std::weak_ptr<ITile> weak = weak_from_this();
    // Cancels an earlier timer so that at most one drives this tile.
    engine::runtime().cancelTimer(newSeriesTimer);
    newSeriesTimer = engine::runtime().performWithDelay(
        1000,
        [weak, releaseMoment](const engine::TimerEvent&) {
            if (auto self = weak.lock()) static_cast<ComingSoonItemView*>(self.get())->setCounterTime(releaseMoment);
        },
        0, group_.get());
}

// Puts a space between the digits: 37 gives "3 7" and 5 gives "0 5". Only the last two digits are
// kept and the value must not be negative.
std::string ComingSoonItemView::twoDigits(int64_t v) {
    if (v > 9) return std::to_string(v / 10 % 10) + " " + std::to_string(v % 10);
    return "0 " + std::to_string(v);
}

// Works from the clock at each tick, so late ticks don't add up to an error.
void ComingSoonItemView::setCounterTime(int64_t releaseMoment) {
    const int64_t r = releaseMoment + kWaitSeconds - engine::runtime().epochSeconds();
    if (r < 1) {
        engine::runtime().cancelTimer(newSeriesTimer);
        newSeriesTimer = 0;
        createTextCommingSoon();
        return;
    }
    // The eight texts are created together and cleared together, so testing dd stands for all of
    // them.
    if (!dd) return;
    // Each unit drops what the larger one holds. For r = 93784 this gives 1 day, 2 hours, 3
    // minutes and 4 seconds.
    const int64_t days = r / 86400, hours = r / 3600 % 24, minutes = r / 60 % 60, seconds = r % 60;
    dd->setText(std::to_string(days));
    hh->setText(twoDigits(hours));
    mm->setText(twoDigits(minutes));
    ss->setText(twoDigits(seconds));
    // The three forms follow the Russian plural: 1 день, 2 дня, 5 дней.
    daysText->setText(func::getNumEnding(days, {"день", "дня", "дней"}));
    hoursText->setText(func::getNumEnding(hours, {"час", "часа", "часов"}));
    minText->setText(func::getNumEnding(minutes, {"минута", "минуты", "минут"}));
    secText->setText(func::getNumEnding(seconds, {"секунда", "секунды", "секунд"}));
}

void ComingSoonItemView::createTimer() {
    graph_->removeAll();
    // The height follows from the width by the ratio 1.33, so w_ = 152 gives about 114. Text rows
    // are then placed as fractions of that height from the face's top edge.
    const double fw = w_, fh = w_ / 1.33;
    const double cy = y_ + 0.6 * h_;
    auto face = display::newImageFromSheet(graph_, feedSheet(), frame("countdown-timer"), fw, fh);
    face->x = x_ + w_ / 2;
    face->y = cy;
    const double top = cy - fh / 2;

    auto through = text(graph_, "ЧЕРЕЗ", false, 10);
    through->setFillColor(1, 1, 1);
    through->x = x_ + w_ / 2.3 / 2;
    through->y = y_ + 0.4 * h_;
    through->toFront();

    // Grows from size 5 to fit the sample text. Later setText calls keep that size, so a two-digit
    // day count comes out wider than the "0" measured here.
    auto number = [&](const std::string& s, double target, double cx, double yy) {
        auto t = text(graph_, s, true, 5);
        growToWidth(*t, target);
        t->setFillColor(1, 1, 1);
        t->x = cx;
        t->y = yy;
        return t;
    };
    auto unit = [&](const std::string& s, double target, double cx, double yy) {
        auto t = text(graph_, s, false, 5);
        growToWidth(*t, target);
        t->setFillColor(1, 1, 1);
        t->x = cx;
        t->y = yy;
        return t;
    };
    const double cx = x_ + w_ / 2;
    dd = number("0", w_ / 8.5, cx, top + 0.22 * fh);
    daysText = unit("дней", w_ / 6, cx, top + 0.42 * fh);
    const double cols[3] = {x_ + w_ * 0.2, cx, x_ + w_ * 0.8};
    hh = number("0 0", w_ / 4.2, cols[0], top + 0.62 * fh);
    mm = number("0 0", w_ / 4.2, cols[1], top + 0.62 * fh);
    ss = number("0 0", w_ / 4.2, cols[2], top + 0.62 * fh);
    hoursText = unit("часов", w_ / 5, cols[0], top + 0.8 * fh);
    minText = unit("минут", w_ / 5, cols[1], top + 0.8 * fh);
    secText = unit("секунд", w_ / 5, cols[2], top + 0.8 * fh);
    // The face reaches up to the title on a square tile; the title stays readable.
    graph_->toBack();
    // Sent back after graph_, so the final order from the back is tile, timer face, title.
    tile_->toBack();
}

void ComingSoonItemView::createTextCommingSoon() {
    graph_->removeAll();
    // The texts have just been removed from graph_; clearing the pointers makes setCounterTime
    // stop at its dd test.
    dd = hh = mm = ss = daysText = hoursText = minText = secText = nullptr;
    const auto& p = phrases();
    // The range 1 to 4 is shifted down by one to give an index from 0 to 3.
    const size_t i = static_cast<size_t>(engine::data::defaultRandom().random(1, static_cast<int64_t>(p.size())) - 1);
    display::TextOptions o;
    o.text = p[i];
    o.font = std::string(Font::BOLD);
    o.fontSize = w_ / 6;
    o.width = w_ - 2;
    o.align = "center";
    phrase = display::newText(graph_, o);
    phrase->setFillColor(0.85, 0.1, 0.1);
    phrase->x = x_ + w_ / 2;
    phrase->y = y_ + h_ / 2;
}

// Can be run repeatedly: each id is zeroed once cancelled, and a zero id is skipped.
void ComingSoonItemView::finalize() {
    if (newSeriesTimer) engine::runtime().cancelTimer(newSeriesTimer);
    newSeriesTimer = 0;
    if (requestTime) engine::net::cancel(requestTime);
    requestTime = 0;
}

}  // namespace View::ScanwordList
