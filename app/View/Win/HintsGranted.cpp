/*
 * Shows an overlay scene announcing how many hints were granted. Its create method stacks heading,
 * number, word and button downwards, each placed from the measured height of the one above, then
 * fits a glow and an icon into the space that remains. Scene events and button taps are passed to
 * the presenter, and the number comes back through setHintCountText, which keeps the large count,
 * the word and the badge in step.
 */
#include "View/Win/HintsGranted.h"

#include "Assets/Atlas/Common.h"
#include "Libs/Rays/rays.h"
#include "Model/Font.h"
#include "Presenter/Win/HintsGranted.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "func.h"

namespace View::Win::HintsGranted {

namespace display = engine::display;
namespace widget = engine::widget;
using engine::Value;

namespace {

constexpr display::Color kRed{1, 0, 0, 1};
constexpr double kButtonWidth = 128;
constexpr double kButtonHeight = 32;
// Width over height of the icon, about 0.614: a height of 100 gives a width of 61.4.
constexpr double kIconRatio = 148.0 / 241.0;

display::Color color(const Const::Color& c) { return {c.r, c.g, c.b, c.a}; }

// Only x is set here; callers choose y afterwards, since it depends on the measured text height.
std::shared_ptr<display::TextObject> centredText(const display::GroupPtr& parent, const std::string& text,
                                                 std::string_view font, double size, const display::Color& c) {
    display::TextOptions o;
    o.text = text;
    o.font = std::string(font);
    o.fontSize = size;
    o.align = "center";
    auto t = display::newText(parent, o);
    t->x = display::screen().contentCenterX();
    t->setFillColor(c);
    return t;
}

class Overlay : public engine::scene::Scene, public ::HintsGranted::IView {
public:
    // Has to be set before create runs, because create passes self.lock() to the presenter, and an
    // unset weak_ptr gives null.
    std::weak_ptr<Overlay> self;
    std::shared_ptr<display::TextObject> count, word, badge;
    std::shared_ptr<widget::Button> button;
    std::shared_ptr<rays::Backdrop> glow;

    void create(const engine::scene::SceneEvent& e) override {
        ::HintsGranted::create(self.lock(), e);
        // The presenter has already been called at this point, with no texts built yet; a
        // setHintCountText made that early returns at its count test.
        const auto& m = display::screen();
        const double cx = m.contentCenterX();
        const double cy = m.contentHeight / 2;

        auto shade = display::newRect(view, cx, cy, m.actualContentWidth(), m.actualContentHeight());
        shade->setFillColor(color(Const::WINDOW_SHADING_COLOR));
        // The window takes 90 % of the content size: a height of 480 gives wh 432, with top at 24
        // and bottom at 456.
        const double ww = m.contentWidth * 0.9, wh = m.contentHeight * 0.9;
        auto window = display::newRoundedRect(view, cx, cy, ww, wh, 10);
        window->fill.kind = display::Paint::Kind::Image;
        window->fill.color = {1, 1, 1, 1};
        window->fill.file = engine::system::pathForFile("Assets/Background/win.png", engine::system::BaseDir::Resource);
        const double top = cy - wh / 2, bottom = cy + wh / 2;

        auto heading = centredText(view, "ВАМ НАЧИСЛЕНО", Font::REGULAR, 16, color(Const::WINDOW_WIN_TEXT_COLOR));
        // y is the text's middle, so 1.5 heights leave one full text height free above the
        // heading.
        heading->y = top + 1.5 * heading->contentHeight();
        count = centredText(view, "0", Font::BOLD, 160, kRed);
        count->y = heading->y + heading->contentHeight() / 2 + count->contentHeight() / 2;
        word = centredText(view, "ПОДСКАЗОК", Font::REGULAR, 16, kRed);
        // The word's middle lies on the lower edge of the number's box, so the two boxes overlap
        // by half the word's height.
        word->y = count->y + count->contentHeight() / 2;

        widget::ButtonOptions bo;
        bo.id = "HintsGranted:ok";
        bo.sheet = Assets::Atlas::Common().newImageSheet();
        // Both states share one frame, and both label colours are black, so a press doesn't change
        // the look.
        bo.defaultFrame = bo.overFrame = Assets::Atlas::Common().getFrameIndex("button-win").value_or(0);
        bo.width = kButtonWidth;
        bo.height = kButtonHeight;
        bo.label = "ОК";
        bo.font = std::string(Font::BOLD);
        bo.fontSize = 30;
        bo.labelColor = {{0, 0, 0, 1}, {0, 0, 0, 1}};
        bo.onEvent = [](const display::TouchEvent& t) { return ::HintsGranted::onTapButtonOk(t); };
        button = widget::newButton(view, bo);
        button->x = cx;
        button->y = word->y + word->contentHeight() + kButtonHeight;

        // The glow and the hint icon fill the space under the button.
        const double b = button->y + kButtonHeight;
        const double middle = (b + bottom) / 2;
        // Keeps 5 % of the window height free, split above and below the icon: b 300, bottom 456
        // and wh 432 give 134.4. The floor of 1 keeps the size positive when little room is left.
        const double iconHeight = std::max(1.0, bottom - 0.05 * wh - b);
        rays::Options ro;
        ro.colorSacred = display::Color{140 / 255.0, 251 / 255.0, 1, 1};
        glow = rays::init(nullptr, ro);
        view->insert(glow->group);
        glow->group->x = cx;
        glow->group->y = middle;
        glow->show();
        // The icon stands in front of the glow, at its own size.
        const auto& common = Assets::Atlas::Common();
        auto icon = display::newImageFromSheet(view, common.newImageSheet(),
                                               common.getFrameIndex("icon-hint").value_or(1));
        icon->setWidth(iconHeight * kIconRatio);
        icon->setHeight(iconHeight);
        icon->x = cx;
        icon->y = middle;
        // The reward on the icon's badge (a circle at 86 % of its height, 40 % of its width across).
        const double iconWidth = iconHeight * kIconRatio;
        display::TextOptions to;
        // The count still reads "0" here, so the badge starts as "+0" until setHintCountText runs.
        to.text = "+" + (count ? count->text() : std::string("0"));
        to.font = std::string(Font::BOLD);
        to.fontSize = std::max(1.0, 0.2 * iconWidth);
        to.width = 0.34 * iconWidth;
        to.align = "center";
        badge = display::newText(view, to);
        badge->id = "HintsGranted:badge";
        badge->x = cx;
        // Measured from the icon's middle, so 0.86 becomes 0.36 of the height: 48.4 below the
        // middle for a height of 134.4.
        badge->y = middle + (0.86 - 0.5) * iconHeight;
        badge->setFillColor(1, 1, 1);
        fitBadge();

        // The glow and icon were added after the button, so it is raised above them.
        button->toFront();
    }

    void show(const engine::scene::SceneEvent& e) override { ::HintsGranted::onShow(e); }

    // One line inside the badge: a long reward is drawn smaller.
    void fitBadge() {
        // The box has a fixed width, so a long text wraps; a height over 1.5 times the starting
        // size betrays a second line. The size drops by 1 per pass and stops at 1, which ends the
        // loop even if the text never fits.
        const double base = badge->fontSize();
        while ((badge->textWidth() > badge->width() || badge->textHeight() > 1.5 * base) && badge->fontSize() > 1)
            badge->setFontSize(std::max(1.0, badge->fontSize() - 1));
    }

    // Numbers are shown as integers, other values as their text with "0" as the fallback. The
    // badge is tested separately because it is built later than the count.
    void setHintCountText(const Value& n) override {
        if (!count) return;
        count->setText(n.isNumber() ? std::to_string(n.asInt()) : n.asText("0"));
        word->setText(hintWord(n));
        if (badge) {
            badge->setText("+" + count->text());
            fitBadge();
        }
    }
};

}  // namespace

// The three forms are those Russian uses after 1, 2 and 5, in that order.
std::string hintWord(const Value& count) { return func::getNumEnding(count, {"ПОДСКАЗКА", "ПОДСКАЗКИ", "ПОДСКАЗОК"}); }

// Must be called before the scene is opened by kSceneName.
void registerScene() {
    engine::scene::registerScene<Overlay>(kSceneName);
}

}  // namespace View::Win::HintsGranted
