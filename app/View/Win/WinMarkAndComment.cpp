/*
 * Draws the screen for rating a puzzle and commenting on it, and leaves the decisions to
 * MarkAndComment. The whole layout is built once in create, inside a group that the scroll view
 * carries, with the texts for the phrase and times left empty. The presenter fills them through
 * the setters, lights the stars with setMark and reads the comment back with getCommentBoxText.
 * Taps and typing go straight to the presenter, so the view changes nothing by itself when a star
 * is tapped.
 */
#include "View/Win/WinMarkAndComment.h"

#include "Model/Font.h"
#include "Presenter/Win/MarkAndComment.h"
#include "View/Win/WinParts.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/widget/ScrollView.h"

namespace View::Win::WinMarkAndComment {

namespace display = engine::display;
namespace native = engine::native;
namespace scene = engine::scene;
namespace widget = engine::widget;
using engine::Value;

namespace {

// The picture with "default" in its name marks a counted star, and the one with "over" marks the
// rest.
constexpr const char* kStarOn = "Images/star_mark-default.png";
constexpr const char* kStarOff = "Images/star_mark-over.png";

class MarkScene : public scene::Scene, public MarkAndComment::IView {
public:
    std::weak_ptr<MarkScene> self;
    std::shared_ptr<widget::ScrollView> scroll;
    std::shared_ptr<display::TextObject> phrase, began, total, best;
    std::shared_ptr<display::ImageObject> stars[5];
    native::TextFieldPtr box;
    // Parent of everything in the window. Its offset is needed again when a place in it is turned
    // into a scroll position.
    display::GroupPtr page;

    void create(const scene::SceneEvent& e) override {
        MarkAndComment::create(self.lock(), e);
        const auto& m = display::screen();
        parts::shading(view);
        widget::ScrollViewOptions so;
        so.at.left = m.screenOriginX();
        so.at.top = m.screenOriginY();
        so.width = m.actualContentWidth();
        so.height = m.actualContentHeight();
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.hideBackground = true;
        so.hideScrollBar = true;
        scroll = widget::newScrollView(view, so);
        // Everything is laid out in content units, then moved into the scroll view.
        page = display::newGroup(nullptr);
        // The scroll view starts at the screen's origin, not at content zero, and this shift makes
        // up for it. With an origin of -20 the group moves by +20, so content x = 0 still appears
        // 20 units from the screen's left edge.
        page->x = -m.screenOriginX();
        page->y = -m.screenOriginY();
        scroll->insert(page);

        const auto win = parts::window(page);
        const double cx = win.cx;
        auto title = display::newImageRect(page, "Images/win_title.png", display::BaseDir::Resource, 273, 85);
        title->x = cx;
        title->y = win.top + 10 + 85 / 2.0;

        phrase = parts::text(page, "", false, 14, 0.9 * win.w, "center");
        phrase->x = cx;
        phrase->y = title->y + 85 / 2.0 - 10;
        phrase->setFillColor(1, 0, 0);

        const auto& red = Const::WINDOW_WIN_TEXT_COLOR;
        // Adds a label with an empty value text right after it, and stores the value in the member
        // passed as the last argument. It returns the label so that the next line can be placed
        // from it. As each call starts half a label below the last, labels of height 14 end up 21
        // apart.
        auto line = [&](const char* label, double y, std::shared_ptr<display::TextObject>& value) {
            auto l = parts::text(page, label, false, 12);
            l->anchorX = 0;
            l->x = win.left + 15;
            l->y = y + l->contentHeight();
            l->setFillColor(red.r, red.g, red.b);
            value = parts::text(page, "", false, 12);
            value->anchorX = 0;
            value->x = l->x + l->contentWidth();
            value->y = l->y;
            value->setFillColor(0, 0, 0);
            return l;
        };
        // The phrase is empty during layout, so 14 stands in as its least height and the first
        // line starts at least 9.8 below the phrase's centre.
        auto l1 = line("Начало разгадывания:", phrase->y + 0.7 * std::max(phrase->contentHeight(), 14.0), began);
        auto l2 = line("Чистое время разгадывания: ", l1->y + l1->contentHeight() / 2, total);
        auto l3 = line("Ваше лучшее время: ", l2->y + l2->contentHeight() / 2, best);

        auto markLabel = parts::text(page, "Ваша оценка сканворда: ", false, 12, 225, "center");
        markLabel->x = cx;
        markLabel->y = l3->y + l3->contentHeight() + markLabel->contentHeight();
        markLabel->setFillColor(0, 0, 0);

        const double starsTop = markLabel->y + 0.9 * markLabel->contentHeight();
        for (int i = 0; i < 5; ++i) {
            auto s = display::newImageRect(page, kStarOff, display::BaseDir::Resource, 26, 26);
            // Stars are 26 wide and 36 apart, which leaves gaps of 10. Their centres run from cx -
            // 77 for the first to cx + 67 for the fifth.
            s->x = cx - 26 * 5 / 2.0 - 25 + 36 * i + 13;
            s->y = starsTop + 13;
            s->id = std::to_string(i + 1);
            // Marks count from 1 while the array counts from 0. The id is copied into the
            // listener, as the loop variable is gone by the time of a tap.
            const int id = i + 1;
            s->addTapListener([id](const display::TapEvent&) {
                return MarkAndComment::onTapButtonMark(Value::object({{"target", Value::object({{"id", id}})}}));
            });
            stars[i] = s;
        }

        auto commentLabel = parts::text(page, "Ваш комментарий:", false, 11, 225, "center");
        commentLabel->x = cx;
        commentLabel->y = starsTop + 26 + commentLabel->contentHeight();
        commentLabel->setFillColor(1, 1, 1);
        parts::shadowUnder(commentLabel);

        box = native::newTextBox(page, cx, commentLabel->y + commentLabel->contentHeight() + 25, 0.9 * win.w, 50);
        box->font = std::string(Font::REGULAR);
        box->size = 14;
        box->setUserInputListener([](const native::UserInputEvent& ev) { MarkAndComment::onTapInputField(ev); });

        // Half the box (25), a gap of 15 and half a button (16) lead to the buttons' centre. The
        // cup gets what is left below: with 100 units free it is 90 high and centred, and with 10
        // or fewer it is left out.
        const double buttonsY = box->y + 25 + 15 + 16;
        const double cupTop = buttonsY + 32;
        // A little short of the whole space, so the cup's foot stays inside the window.
        if (win.bottom - cupTop > 10)
            parts::cupWithRays(page, cx, (cupTop + win.bottom) / 2, 0.9 * (win.bottom - cupTop));
        parts::button(page, "win:ok", "ДАЛЕЕ", cx + win.w / 4, buttonsY, 16, {0, 0, 0, 1},
                      [](const display::TouchEvent& t) { return MarkAndComment::onTapButtonOk(t); });
        parts::button(page, "win:skip", "ПРОПУСТИТЬ", cx - win.w / 4, buttonsY, 16, {0, 0, 0, 1},
                      [](const display::TouchEvent& t) { return MarkAndComment::onTapBack(t); });
    }
    void show(const scene::SceneEvent& e) override { MarkAndComment::onShow(e); }
    void hide(const scene::SceneEvent& e) override {
        // The presenter hears of both phases, and before the box goes, so it can still read the
        // comment at this point. After "did" the box is gone and getCommentBoxText returns an
        // empty string.
        MarkAndComment::onHide(e);
        if (e.phase == "did") {
            native::setKeyboardFocus(nullptr);
            if (box) box->removeSelf();
            box.reset();
        }
    }

    // This setter and the three below use their texts unchecked, so the presenter may call them
    // only after create has built the layout.
    void setTopPhrase(const std::string& t) override { phrase->setText(t); }
    void setBeganTime(const std::string& t) override { began->setText(t); }
    void setTotalTime(const std::string& t) override { total->setText(t); }
    void setBestTime(const std::string& t) override { best->setText(t); }
    // Stars with an index below the mark are lit: 3 lights the first three, 0 none, and 5 or more
    // all five.
    void setMark(int mark) override {
        for (int i = 0; i < 5; ++i) {
            auto bmp = display::loadBitmap(
                engine::system::pathForFile(i < mark ? kStarOn : kStarOff, display::BaseDir::Resource));
            // When a picture cannot be loaded the star keeps the one it has.
            if (bmp) stars[i]->setBitmap(bmp, i < mark ? kStarOn : kStarOff);
        }
    }
    void scrollToInputField(const native::UserInputEvent& event) override {
        // An event without a target falls back to the comment box.
        const display::DisplayObject* target = event.target ? event.target : box.get();
        if (!target || !scroll) return;
        // The target's place in the scrolled content, brought to 1 / 2.5 of the screen.
        const double y = target->y + page->y;
        widget::ScrollToOptions o;
        // A negative position moves the content up. For a target at 400 on a screen 500 high this
        // gives -400 + 200 = -200, which puts the target 200 below the top.
        o.y = -y + display::screen().actualContentHeight() / 2.5;
        o.time = 0;
        scroll->scrollToPosition(o);
    }
    std::string getCommentBoxText() override { return box ? box->text : ""; }
};

}  // namespace

void registerScene() {
    scene::registerScene<MarkScene>(kSceneName);
}

native::TextFieldPtr commentBox() {
    auto s = scene::liveScene<MarkScene>();
    return s ? s->box : nullptr;
}

}  // namespace View::Win::WinMarkAndComment
