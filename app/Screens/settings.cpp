/*
 * Builds the settings screen from a list of values that the presenter supplies. The scene sets up
 * the bar and an empty scroll view, then starts SettingsPresenter, which fills the view through
 * createScreen. That method walks the groups from top to bottom, and drawRow turns each entry into
 * widgets by its "type" and answers the height used. Touches on the widgets go straight back to
 * the presenter, so no option is stored here.
 */
#include "Screens/settings.h"

#include "Assets/Atlas/ActionBar.h"
#include "Assets/Atlas/Common.h"
#include "Libs/ActionBar.h"
#include "Model/Font.h"
#include "Presenter/SettingsPresenter.h"
#include "View/Settings/IView.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/widget/Switch.h"

namespace Screens::settings {

namespace display = engine::display;
namespace widget = engine::widget;
using engine::Value;

namespace {

// Colour channels run from 0 to 1, so the 0 to 255 values are divided: 58 / 255 is about 0.23.
constexpr display::Color kTextColor{58 / 255.0, 68 / 255.0, 74 / 255.0, 1};
constexpr display::Color kLineColor{55 / 255.0, 149 / 255.0, 55 / 255.0, 1};

// The string is built on the first call and then shared, so returning a reference is valid for the
// whole run.
const std::string& regularFont() {
    static const std::string f(Font::REGULAR);
    return f;
}
const std::string& boldFont() {
    static const std::string f(Font::BOLD);
    return f;
}

// Makes text whose left edge is at x. With a null parent the caller has to insert the result into
// the scroll view itself, or it will not scroll with the rows. A wrap of 0 is the default for
// one-line titles.
std::shared_ptr<display::TextObject> leftText(const display::GroupPtr& parent, const std::string& text, double x,
                                              double y, const std::string& font, double size, double wrap = 0) {
    display::TextOptions o;
    o.text = text;
    o.font = font;
    o.fontSize = size;
    o.width = wrap;
    auto t = display::newText(parent, o);
    t->anchorX = 0;
    t->x = x;
    t->y = y;
    t->setFillColor(kTextColor);
    return t;
}

class SettingsScene : public engine::scene::Scene, public View::Settings::IView {
public:
    // Must be set before create, which locks it to bind the presenter to this view.
    std::weak_ptr<SettingsScene> self;
    std::shared_ptr<widget::ScrollView> scroll;

    void create(const engine::scene::SceneEvent& e) override {
        const auto& m = display::screen();
        buildActionBar();
        widget::ScrollViewOptions so;
        so.id = "settings:scroll";
        so.at.left = m.screenOriginX() + m.safeLeft;
        so.at.top = m.screenOriginY() + ActionBar::getDefaultHeight() + m.safeTop;
        so.width = m.actualContentWidth() - m.safeLeft - m.safeRight;
        so.height = m.actualContentHeight() - ActionBar::getDefaultHeight() - m.safeTop - m.safeBottom;
        so.horizontalScrollDisabled = true;
        so.isBounceEnabled = false;
        so.backgroundColor = {1, 1, 1, 1};
        scroll = widget::newScrollView(view, so);
        view->insert(bar_->getGroup());  // the bar lies over the list's top edge
        // Runs after the scroll view exists, because createScreen returns at once without one. The
        // event is passed by address and belongs to the caller, so the pointer is good only during
        // this call.
        SettingsPresenter::init(View::Settings::IView::bind(self.lock()), &e);
    }
    void show(const engine::scene::SceneEvent& e) override { SettingsPresenter::onShow(e); }
    void hide(const engine::scene::SceneEvent& e) override { SettingsPresenter::onHide(e); }
    void destroy(const engine::scene::SceneEvent&) override {
        SettingsPresenter::onDestroy();
        // Dropping the pointer makes a late createScreen a no-op and lets scrollView() answer
        // nullptr.
        scroll.reset();
    }

    // Keeps y as a running position that each piece advances. A first group with two checkboxes
    // puts its line at -1, its title at 29 and its rows at 72 and 116, which leaves y at 160 for
    // the next group's line.
    void createScreen(const Value& list) override {
        if (!scroll) return;
        const auto& m = display::screen();
        const double listWidth = scroll->viewWidth();
        double y = -1;
        for (const Value& entry : list.asArray()) {
            // An entry outside a group is drawn as a plain row, with no line or title, and gets an
            // empty object as its group.
            if (entry.get("type").asText() != "group") {
                y += drawRow(entry, Value::object(), y);
                continue;
            }
            auto line = display::newRect(nullptr, 0, 0, m.actualContentWidth() * 0.9, 1);
            line->x = listWidth / 2;
            line->y = y;
            line->setFillColor(kLineColor);
            scroll->insert(line);
            y += 30;
            auto label = leftText(nullptr, entry.get("label").asText() + ":", 32, y, boldFont(), 16);
            scroll->insert(label);
            y += 43;
            // Forces the next radio row to open a new display group; otherwise the radios of this
            // group would join the previous one under its id.
            radios_.reset();
            for (const Value& row : entry.get("content").asArray()) y += drawRow(row, entry, y);
        }
        // Adds the bar and insets as spare room below the last row. With an origin of 0, y at 160,
        // a bar of 50 and insets of 20 and 10, the height is 240.
        scroll->setScrollHeight(m.screenOriginY() + y + ActionBar::getDefaultHeight() + m.safeTop + m.safeBottom);
    }

private:
    std::shared_ptr<ActionBar> bar_;
    display::GroupPtr radios_;
    display::SheetPtr common_;

    const display::SheetPtr& common() {
        // The sheet is made on first use and then shared by all rows of this scene.
        if (!common_) common_ = Assets::Atlas::Common().newImageSheet();
        return common_;
    }
    // An unknown name gives 0, which the radio branch of drawRow relies on to tell that a picture
    // is absent.
    int frame(const std::string& name) { return Assets::Atlas::Common().getFrameIndex(name).value_or(0); }

    void buildActionBar() {
        const auto& c = Const::ACTIONBAR_COLOR;
        ActionBar::Options o;
        o.color = display::Color{c.r, c.g, c.b, c.a};
        bar_ = ActionBar::create(o);
        const auto& sheetInfo = Assets::Atlas::ActionBar();
        auto back = bar_->addFrameButton(0, sheetInfo.newImageSheet(), sheetInfo.getFrameIndex("back").value_or(0),
                                         [](const display::TouchEvent& e) { return SettingsPresenter::onBack(e); });
        back->id = "settings:back";
        ActionBar::StaticTextOptions to;
        to.anchorX = 0;
        to.font = boldFont();
        to.fontSize = 18;
        to.color = {1, 1, 1, 1};
        bar_->addStaticText("Настройки", 64, to);
    }

    // Wrap width for labels that start at x 59. On a 320-wide screen with origin 0 it is 231.5, so
    // the text ends by 290.5 and keeps 29.5 free at the right.
    double labelWidth() const {
        const auto& m = display::screen();
        return m.screenOriginX() + m.actualContentWidth() - 88.5;
    }

    std::shared_ptr<widget::Switch> twoState(const Value& row, double y, double w, double h, const char* off,
                                             const char* on) {
        widget::SwitchOptions o;
        o.id = row.get("id").asText();
        o.style = "checkbox";
        o.width = w;
        o.height = h;
        o.at.x = 30;
        o.at.y = y;
        o.initialSwitchState = row.get("isOn").asBool();
        o.sheet = common();
        o.frameOff = frame(off);
        o.frameOn = frame(on);
        // The row is captured by value, since the list it comes from need not outlive
        // createScreen. Its "isOn" is the state at build time, so the current state is read from
        // the switch instead.
        o.onRelease = [row](const display::TouchEvent& e) {
            auto* sw = dynamic_cast<widget::Switch*>(e.target);
            if (sw) SettingsPresenter::onTapCheckbox(sw->isOn(), row);
            return true;
        };
        auto sw = widget::newSwitch(nullptr, o);
        scroll->insert(sw);
        return sw;
    }

    // Draws one row centred on y; answers how far y grows.
    double drawRow(const Value& row, const Value& group, double y) {
        const std::string type = row.get("type").asText();
        const std::string label = row.get("label").asText();
        if (type == "checkbox" || type == "switch") {
            // Both kinds share twoState and differ only in size and frames; the label at 59 clears
            // the wider 39-unit switch centred on 30.
            if (type == "checkbox") twoState(row, y, 29, 29, "checkbox-off", "checkbox-on");
            else twoState(row, y, 39, 23, "switch-off", "switch-on");
            scroll->insert(leftText(nullptr, label, 59, y, regularFont(), 14, labelWidth()));
            return 44;
        }
        if (type == "radio") {
            // The first radio of a group creates the container and names it after the group; the
            // following ones are added to it.
            if (!radios_) {
                radios_ = display::newGroup(nullptr);
                radios_->id = group.get("id").asText();
                scroll->insert(radios_);
            }
            widget::SwitchOptions o;
            o.id = row.get("id").asText();
            o.style = "radio";
            o.width = 46;
            o.height = 44;
            o.at.x = 32;
            o.at.y = y;
            o.initialSwitchState = row.get("isOn").asBool();
            o.sheet = common();
            // The sheet's radio frames are "radio-off" and "radio-on".
            o.frameOff = frame("radio-off");
            o.frameOn = frame("radio-on");
            // Unlike a checkbox, a radio passes only the touch event, so the ids set on the switch
            // and its container are what identify the option.
            o.onRelease = [](const display::TouchEvent& e) { return SettingsPresenter::onTapRadio(e); };
            widget::newSwitch(radios_, o);
            const std::string image = row.get("image").asText();
            // A picture replaces the text label. If the name is empty or the sheet lacks it, the
            // label is drawn instead, so the option never goes unnamed.
            if (!image.empty() && frame(image) > 0) {
                auto pic = display::newImageFromSheet(nullptr, common(), frame(image), 44, 44);
                pic->x = 84;
                pic->y = y;
                scroll->insert(pic);
            } else {
                scroll->insert(leftText(nullptr, label, 59, y, regularFont(), 14, labelWidth()));
            }
            return 60;
        }
        if (type == "image") {
            auto pic = display::newImageFromSheet(nullptr, common(), frame(row.get("image").asText()), 48, 48);
            pic->id = row.get("id").asText();
            pic->x = 32;
            pic->y = y;
            pic->addTouchListener([](const display::TouchEvent& e) { return SettingsPresenter::onTapImage(e); });
            scroll->insert(pic);
            // The two lines straddle the row's centre: at y 72 the label is at 64 and the subtitle
            // at 82, beside a 48-unit picture reaching from 48 to 96.
            auto text = leftText(nullptr, label, 59, y - 8, regularFont(), 14, labelWidth());
            scroll->insert(text);
            scroll->insert(leftText(nullptr, row.get("subtitle").asText(), 59, y + 10, regularFont(), 12,
                                    labelWidth()));
            return 60;
        }
        if (type == "social") {
            auto icon = display::newCircle(nullptr, 30, y, 14);
            icon->setFillColor(Const::ACTIONBAR_COLOR.r, Const::ACTIONBAR_COLOR.g, Const::ACTIONBAR_COLOR.b);
            scroll->insert(icon);
            const std::string state = row.get("isOn").asBool() ? "Выйти" : "Войти";
            // Joins the name and the action, as in "Name: Войти" when isOn is false; an empty
            // label leaves the action alone, without a stray colon.
            scroll->insert(leftText(nullptr, label.empty() ? state : label + ": " + state, 59, y, regularFont(), 14,
                                    labelWidth()));
            return 44;
        }
        // An unknown type draws nothing and takes no height, so the next row moves up into its
        // place.
        return 0;
    }
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<SettingsScene>(kSceneName);
}

std::shared_ptr<widget::ScrollView> scrollView() {
    auto s = engine::scene::liveScene<SettingsScene>();
    return s ? s->scroll : nullptr;
}

}  // namespace Screens::settings
