/*
 * Shows one puzzle's comments as speech bubbles in a window over a shaded play scene. The scene is
 * also the view that CommentsOverlayPresenter gets: create binds it and passes the scene event on,
 * and hide is forwarded too. The list is laid out first, since the window's height, the title, the
 * cross and the scroll view all depend on how tall the bubbles turn out.
 */
#include "Overlay/comments.h"

#include <algorithm>

#include "Model/Font.h"
#include "Presenter/CommentsOverlayPresenter.h"
#include "View/Comments/IView.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ScrollView.h"

namespace Overlay::comments {

namespace display = engine::display;
using engine::Value;

namespace {

// The longest one start keeps the busy indicator on, in milliseconds: the timer ends it after 10 s
// even if no stop call comes.
constexpr double kBusyIndicatorMs = 10000;
constexpr double kNameBlue[] = {25 / 255.0, 116 / 255.0, 186 / 255.0};
constexpr double kBubbleBlue[] = {161 / 255.0, 202 / 255.0, 224 / 255.0};

class CommentsScene : public engine::scene::Scene, public View::Comments::IView {
public:
    // Weak, so that the scene does not keep itself alive. It has to point at this scene before
    // create runs, as create locks it to bind the view.
    std::weak_ptr<CommentsScene> self;

    void create(const engine::scene::SceneEvent& e) override {
        CommentsOverlayPresenter::create(View::Comments::IView::bind(self.lock()), e);
    }
    void hide(const engine::scene::SceneEvent& e) override { CommentsOverlayPresenter::onHide(e); }

    void startActivityIndicator() override {
        engine::native::setActivityIndicator(true);
        // A repeated start replaces the pending timer, or the earlier one would end the indicator
        // too soon: starts at 0 s and 8 s run until 18 s, not 10 s.
        engine::runtime().cancelTimer(busyTimer_);
        // The callback captures nothing of the scene, so it may fire after the scene is gone.
        busyTimer_ = engine::runtime().performWithDelay(
            kBusyIndicatorMs, [](const engine::TimerEvent&) { engine::native::setActivityIndicator(false); });
    }
    void stopActivityIndicator() override {
        engine::runtime().cancelTimer(busyTimer_);
        busyTimer_ = 0;
        engine::native::setActivityIndicator(false);
    }

    // Expects an array of records with "user_name" and "comment". An empty array leaves next at
    // 16, which gives a window 66 high with just the title and the cross.
    void createGread(const Value& comments) override {
        const auto& m = display::screen();
        const double cx = m.contentCenterX(), cy = m.contentCenterY();
        const double cw = m.contentWidth;
        const double safeH = m.safeActualContentHeight();

        auto shade = display::newRect(view, cx, cy, m.actualContentWidth(), m.actualContentHeight());
        const auto& sh = Const::WINDOW_SHADING_COLOR;
        shade->setFillColor(sh.r, sh.g, sh.b, sh.a);
        shade->isHitTestable = true;
        // Returning true marks the touch as handled, so it does not go on to the play scene below.
        shade->addTouchListener([](const display::TouchEvent&) { return true; });

        const double winW = 0.9 * m.actualContentWidth();
        // The height is provisional and is replaced by setHeight after the bubbles are measured.
        // The window is made this early so that the title, cross and list added later are drawn
        // above it.
        auto win = display::newRoundedRect(view, cx, cy, winW, winW, 0.05 * winW);
        const auto &fill = Const::WINDOW_COLOR, &stroke = Const::WINDOW_STROKE_COLOR;
        win->setFillColor(fill.r, fill.g, fill.b);
        win->setStrokeColor(stroke.r, stroke.g, stroke.b);
        win->strokeWidth = 2;
        win->id = "comments:window";

        // The bubbles, in one list group: the first at y 16, each next 24 below
        // what the group holds so far.
        auto list = display::newGroup(nullptr);
        const double bubbleW = 0.8 * cw;
        const double listW = cw - 32;
        // With cw 320 the list is 288 wide and a bubble 256; the centre falls at 144 - 16 = 128,
        // so bubbles run from 0 to 256.
        const double bubbleX = listW / 2 - 0.05 * cw;  // centre, in the list's own x
        double next = 16;
        for (const auto& c : comments.asArray()) {
            const double top = next + 14;  // the name above the bubble
            display::TextOptions no;
            // A name that is missing or not text becomes an empty one; the comment is still shown.
            no.text = c.get("user_name").isText() ? c.get("user_name").asText() : "";
            no.font = Font::BOLD;
            no.fontSize = 12;
            auto name = display::newText(list, no);
            name->setFillColor(kNameBlue[0], kNameBlue[1], kNameBlue[2]);
            // x is the text's centre, so half its width is added to line it up with the bubble's
            // left edge.
            name->x = bubbleX - bubbleW / 2 + name->width() / 2;
            name->y = top - name->height() / 2 - 1;

            display::TextOptions to;
            to.text = CommentsOverlayPresenter::commentText(c.get("comment"));
            to.font = Font::REGULAR;
            to.fontSize = 12;
            // The box is 20 narrower than the bubble: 12 stay free on the left and 8 on the right.
            to.width = bubbleW - 20;
            {
                // Its drawn width, on one line: a wrapped text is as wide as its box.
                display::TextOptions one = to;
                one.width = 0;
                auto probe = display::newText(nullptr, one);
                const bool blank = probe->width() <= 0;
                probe->removeSelf();
                if (blank) to.text = ":)";
            }
            // Made before the bubble, whose height comes from it, but without a parent: it joins
            // the list after the bubble and the corner, so as to be drawn over them.
            auto text = display::newText(nullptr, to);
            const double bubbleH = text->height() + 8;
            auto bubble = display::newRoundedRect(list, bubbleX, top + bubbleH / 2, bubbleW, bubbleH, 6);
            bubble->setFillColor(kBubbleBlue[0], kBubbleBlue[1], kBubbleBlue[2]);
            const double corner = 0.02 * cw;
            auto angle =
                display::newImageRect(list, "Images/comment-angle.png", display::BaseDir::Resource, corner, corner);
            angle->x = bubbleX - bubbleW / 2;
            angle->y = top;
            list->insert(text);
            text->setFillColor(0, 0, 0);
            text->x = bubbleX - bubbleW / 2 + 12 + text->width() / 2;
            text->y = top + 2 + text->height() / 2;
            auto rule = display::newRect(list, bubbleX, top + bubbleH + 8, bubbleW, 1);
            rule->setFillColor(kBubbleBlue[0], kBubbleBlue[1], kBubbleBlue[2]);
            // For a text 14 high at next 16: top is 30, the bubble 22 high, the rule at 60, and
            // the next comment starts from 85.
            next = top + bubbleH + 8 + 1 + 24;  // below the rule
        }

        // With safeH 480, a list ending at 200 gives a window of 250, and one ending at 600 gives
        // 477 and has to be scrolled.
        const double winH = next + 30 < safeH ? next + 50 : safeH - 3;
        win->setHeight(winH);
        const double winTop = cy - winH / 2;

        display::TextOptions title;
        title.text = "Комментарии";
        title.font = Font::REGULAR;
        title.fontSize = 16;
        auto t = display::newText(view, title);
        t->setFillColor(kNameBlue[0], kNameBlue[1], kNameBlue[2]);
        t->x = cx;
        t->y = winTop + 18;
        auto close = display::newImageRect(view, "Images/button-delete.png", display::BaseDir::Resource, 24, 24);
        close->id = "comments:cancelButton";
        close->x = cx + winW / 2 - 20;
        close->y = winTop + 18;
        close->addTouchListener(
            [](const display::TouchEvent& e) { return CommentsOverlayPresenter::onTapCancelButton(e); });

        engine::widget::ScrollViewOptions so;
        so.id = "comments:list";
        so.width = listW;
        // The list starts 30 below the window's top. In a window of 250 it gets 214, ending 6
        // above the bottom edge; in the tallest window the limit safeH - 72 applies instead.
        so.height = std::min(safeH - 72, winH - 36);
        so.at.x = cx;
        so.at.top = close->y + 12;
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.hideScrollBar = true;
        so.hideBackground = true;
        auto scroll = engine::widget::newScrollView(view, so);
        list->x = 0;
        scroll->insert(list);
    }

private:
    engine::TimerId busyTimer_ = 0;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<CommentsScene>(kSceneName);
}

}  // namespace Overlay::comments
