/*
 * Shows the answers of a puzzle as a list of radio rows and remembers which one was pressed. The
 * scene draws nothing on its own in create: SelectQuestion receives it as a view and calls
 * createWindow for the frame, then createListQuestions for the rows. A press in a row goes to
 * choose, which stores the answer and puts a working button where the inactive picture was. The
 * presenter reads the choice back through getSelectedWord.
 */
#include "View/Win/WinQuestion.h"

#include <algorithm>

#include "Presenter/Win/SelectQuestion.h"
#include "View/Win/WinParts.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Random.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Switch.h"

namespace View::Win::WinQuestion {

namespace display = engine::display;
namespace scene = engine::scene;
namespace widget = engine::widget;
using engine::Value;

namespace {

// The least height of a row, also used as the spare space under the last row and as the measure of
// the ten rows that need no random start.
constexpr double kRow = 30;

class QuestionScene : public scene::Scene, public SelectQuestion::IView {
public:
    std::weak_ptr<QuestionScene> self;
    std::shared_ptr<widget::ScrollView> scroll;
    display::Ptr windowRect;
    display::Ptr next;  // the inactive look, then the active button
    // Empty until a row is pressed; afterwards it holds the answer's text, which is also the id of
    // its switch.
    std::optional<std::string> selected;
    // Kept from createWindow because choose puts the active button in the same place later.
    double nextX = 0, nextY = 0;

    void create(const scene::SceneEvent& e) override { SelectQuestion::create(self.lock(), e); }
    void show(const scene::SceneEvent& e) override { SelectQuestion::onShow(e); }
    void hide(const scene::SceneEvent&) override {}
    void destroy(const scene::SceneEvent&) override {}

    void createWindow(const Value& heading) override {
        parts::shading(view);
        const auto win = parts::window(view);
        windowRect = win.rect;
        const double cx = win.cx;
        const double cupH = 0.25 * win.h;
        parts::stillCupOverRays(view, cx, win.cy + 0.35 * win.h + 5, cupH);

        // The heading: words laid left to right, lines one under another.
        auto head = display::newGroup(view);
        double lineY = 0;
        // The heading is an array of lines, and each line is an array of pieces with text,
        // fontSize, color and rotation. Anything that is not an array counts as empty, so a
        // missing heading leaves just the frame and the list.
        for (const auto& line : heading.isArray() ? heading.asArray() : engine::Array{}) {
            auto g = display::newGroup(head);
            double prevX = 0, prevW = 0, lineH = 0;
            bool first = true;
            for (const auto& piece : line.isArray() ? line.asArray() : engine::Array{}) {
                auto t = parts::text(g, piece.get("text").asText() + " ", false, piece.get("fontSize").asNumber(16));
                const Value& c = piece.get("color");
                // A piece without at least three colour numbers keeps the text's own colour.
                if (c.isArray() && c.size() >= 3)
                    t->setFillColor(c.asArray()[0].asNumber(), c.asArray()[1].asNumber(), c.asArray()[2].asNumber());
                t->rotation = piece.get("rotation").asNumber(0);
                const double w = t->contentWidth();
                // Positions are centres, so the step is half of each neighbour's width. Widths of
                // 40 and 60 put the pieces at 0 and 50, and the centring below then shifts them by
                // 30 to -30 and 20.
                t->x = first ? 0 : prevX + prevW / 2 + w / 2;
                prevX = t->x;
                prevW = w;
                first = false;
                lineH = std::max(lineH, t->contentHeight());
            }
            const auto b = g->childrenBounds();
            for (int i = 1; i <= g->numChildren(); ++i) g->child(i)->x -= (b.xMin + b.xMax) / 2;
            // The light pieces are collected first, because adding shadows puts new children into
            // the group and would upset the indices of a running loop. Blue is not tested, so
            // yellow counts as light too. Shadows copy the position of their text, which is why
            // this comes after the centring.
            std::vector<std::shared_ptr<display::TextObject>> white;
            for (int i = 1; i <= g->numChildren(); ++i)
                if (auto t = std::dynamic_pointer_cast<display::TextObject>(g->child(i)); t && t->fill.color.r > 0.9 &&
                                                                                          t->fill.color.g > 0.9)
                    white.push_back(t);
            for (auto& t : white) parts::shadowUnder(t);
            g->y = lineY + lineH / 2;
            lineY += lineH;
        }
        const double headH = lineY;
        // Lines hang down from the group's origin, so the heading covers headH from here. With the
        // window's top at 24 and headH = 40 it spans 44 to 84, its centre is 64, and the list
        // frame starts at 104.
        head->x = cx;
        head->y = win.top + headH - headH / 2;

        const double boxW = 0.9 * win.w, boxH = win.h / 2;
        const double headCentre = win.top + headH;
        // The last term is half of the frame's height, which turns its top edge into its centre.
        const double boxY = headCentre + headH + 0.25 * win.h;
        auto frame = display::newRoundedRect(view, cx, boxY, boxW, boxH, 10);
        frame->setFillColor(1, 1, 1);
        frame->strokeWidth = 1;
        const auto& red = Const::WINDOW_WIN_TEXT_COLOR;
        frame->setStrokeColor(red.r, red.g, red.b);
        widget::ScrollViewOptions so;
        so.at.x = cx;
        so.at.y = boxY;
        so.width = boxW - 10;
        so.height = boxH - 10;
        so.horizontalScrollDisabled = true;
        so.hideScrollBar = true;
        so.hideBackground = true;
        scroll = widget::newScrollView(view, so);

        nextX = display::screen().contentCenterX() + win.w / 4;
        nextY = boxY + boxH / 2 + 32;
        // Only a picture and a label with no listener, so the player cannot go on before choosing.
        auto inactive = display::newGroup(view);
        auto img = display::newImageRect(inactive, "Images/button_next_over.png", display::BaseDir::Resource, 128, 32);
        auto label = parts::text(inactive, "ДАЛЕЕ", true, 16);
        label->setFillColor(1, 1, 1);
        inactive->x = nextX;
        inactive->y = nextY;
        next = inactive;
        parts::button(view, "win:skip", "ПРОПУСТИТЬ", display::screen().contentCenterX() - win.w / 4, nextY, 16,
                      {0, 0, 0, 1}, [](const display::TouchEvent& t) { return SelectQuestion::onTapBack(t); });
    }

    // Needs createWindow to have made the scroll view and does nothing without it. Rows are added
    // to whatever the list already holds, so it is meant for one call per window.
    void createListQuestions(const std::vector<std::string>& items) override {
        if (!scroll) return;
        const double w = scroll->width();
        auto rows = display::newGroup(nullptr);
        // A row is as tall as its text needs (one line: kRow), so a long
        // answer pushes the rows below it down instead of overlapping them.
        double top = 20;
        for (size_t i = 0; i < items.size(); ++i) {
            auto text = parts::text(rows, items[i], false, 12, w - 60);
            // A text 14 high gets the usual 30, and one 44 high gets 54. The first row starts at
            // 20, so with the usual height its centre is at 35.
            const double rowH = std::max(kRow, text->contentHeight() + 10);
            const double t = top + rowH / 2;
            top += rowH;
            text->anchorX = 0;
            text->x = 10;
            text->y = t;
            text->setFillColor(0.2, 0.2, 0.2);
            widget::SwitchOptions o;
            // The answer itself serves as the id, and choose takes the selection from it.
            o.id = items[i];
            o.style = "radio";
            o.width = o.height = 25;
            o.at.left = w - 30;
            o.at.y = t;
            // The scene holds the list and the list holds this listener, so a shared pointer here
            // would keep the scene alive for good.
            std::weak_ptr<QuestionScene> me = self;
            o.onPress = [me](const display::TouchEvent& ev) {
                if (auto s = me.lock()) s->choose(ev);
                return true;
            };
            widget::newSwitch(rows, o);
            auto sep = display::newRect(rows, w / 2 - 5, t + rowH / 2, w - 10, 1);
            sep->setFillColor(0.8, 0.8, 0.8);
        }
        scroll->insert(rows);
        const double rowsHeight = top - 20;
        if (!items.empty()) scroll->setScrollHeight(rowsHeight + kRow);
        // Long lists open at a random place. Every row takes at least 30, so eleven rows make at
        // least 330 and the upper limit is at least 30, which keeps the range from 1 valid. Twelve
        // plain rows take 360 and scroll by 1 to 60.
        if (items.size() > 10 && rowsHeight > 10 * kRow) {
            const int64_t most = static_cast<int64_t>(rowsHeight - 10 * kRow);
            const int64_t by = engine::data::defaultRandom().random(1, most);
            std::weak_ptr<widget::ScrollView> list = scroll;
            // Bound to the list: a removed list is never scrolled.
            engine::runtime().performWithDelay(
                1,
                [list, by](const engine::TimerEvent&) {
                    if (auto l = list.lock(); l && !l->isRemoved()) {
                        widget::ScrollToOptions so;
                        so.y = -static_cast<double>(by);
                        so.time = 0;
                        l->scrollToPosition(so);
                    }
                },
                1, scroll.get());
        }
    }

    void choose(const display::TouchEvent& ev) {
        // The first press removes the inactive picture and later ones remove the previous button,
        // so there is one at a time.
        if (next) next->removeSelf();
        next = parts::button(view, "win:next", "ДАЛЕЕ", nextX, nextY, 18, {0, 0, 0, 1},
                             [](const display::TouchEvent& t) { return SelectQuestion::onTapButtonNext(t); });
        if (ev.target) selected = ev.target->id.empty() ? std::optional<std::string>() : ev.target->id;
        // The touch may land on a part inside the switch, whose id is not the answer. The walk up
        // the parents finds the nearest switch and its id replaces the first guess; without a
        // switch the target's own id stands, or no choice if that is empty.
        if (ev.target)
            for (auto* p = ev.target; p; p = p->parent())
                if (auto* sw = dynamic_cast<widget::Switch*>(p)) {
                    selected = sw->id;
                    break;
                }
    }

    std::optional<std::string> getSelectedWord() override { return selected; }

    // The window's fill becomes another picture of the resources.
    void fillBackground(const std::string& filename) {
        // Has no effect until createWindow has made the window.
        if (windowRect) windowRect->fill = display::imagePaint(filename);
    }
};

}  // namespace

void registerScene() {
    scene::registerScene<QuestionScene>(kSceneName);
}

std::shared_ptr<widget::ScrollView> list() {
    auto s = scene::liveScene<QuestionScene>();
    return s ? s->scroll : nullptr;
}

}  // namespace View::Win::WinQuestion
