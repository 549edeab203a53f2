/*
 * Builds two overlays for choosing the feed's filter, each with one radio row per name in
 * filterList and the active name switched on. The dialog handles its own touches and passes a
 * choice to FilterPresenter together with the parent. The sheet registers itself with
 * FilterPresenter as an ISheet, forwards its touches there, and is asked back for its parent, its
 * selected switch and its closing. In both, a row's handler reaches its switch through a weak
 * pointer that is filled in once the switch exists.
 */
#include "Overlay/Filter.h"

#include "Assets/Atlas/Common.h"
#include "Libs/ActionBar.h"
#include "Model/Font.h"
#include "Model/ScanwordList/FilterList.h"
#include "Presenter/FilterPresenter.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"
#include "engine/widget/Switch.h"
#include "func.h"

namespace Overlay::Filter {

namespace display = engine::display;
namespace scene = engine::scene;
namespace widget = engine::widget;
using engine::Value;

namespace {

// A name the atlas does not have falls back to frame 0.
int commonFrame(const char* name) { return Assets::Atlas::Common().getFrameIndex(name).value_or(0); }

// "Overlay.Filter": rows on a rounded white panel.
class FilterDialog : public scene::Scene {
public:
    void create(const scene::SceneEvent& e) override {
        const auto& m = display::screen();
        const Value params = e.params;
        auto shade = display::newRect(view, m.contentCenterX(), m.contentCenterY(), m.actualContentWidth(),
                                      m.actualContentHeight());
        shade->setFillColor(0, 0, 0, 0.3);
        // Both listeners report the event as handled, so neither touches nor taps on the shade go
        // on to the scene below.
        shade->addTouchListener([](const display::TouchEvent&) { return true; });
        shade->addTapListener([](const display::TapEvent&) { return true; });

        const double width = m.contentWidth - 2 * 48;
        // The panel starts with no height, and relayout gives it its real one as rows are added.
        auto panel = display::newRoundedRect(view, m.contentCenterX(), m.contentCenterY(), width, 0, width * 0.05);
        panel->name = "filterPanel";
        auto rows = display::newGroup(view);
        auto sheet = Assets::Atlas::Common().newImageSheet();
        const std::string active = params.get("activeFilter").asText();
        const Value parent = params.get("parent");
        struct Row {
            std::shared_ptr<widget::Button> button;
            std::shared_ptr<widget::Switch> sw;
        };
        // Shared between this method and relayout, so the lambda sees rows pushed after it was
        // created.
        auto layout = std::make_shared<std::vector<Row>>();
        // Sizes the panel to the rows present and centres each row in its own 32-unit slot. Three
        // rows give a height of 96 with row centres 16, 48 and 80 below the top. The button spans
        // the panel less 35 on each side, which starts it just where the 22-wide switch centred at
        // 24 ends.
        auto relayout = [panel, layout, width, m] {
            panel->setHeight(kRowStep * static_cast<double>(layout->size()));
            const double top = m.contentCenterY() - panel->height() / 2;
            for (size_t i = 0; i < layout->size(); ++i) {
                const double y = top + static_cast<double>(i + 1) * kRowStep - kRowStep / 2;
                (*layout)[i].sw->x = m.contentCenterX() - width / 2 + 24;
                (*layout)[i].sw->y = y;
                (*layout)[i].button->x = m.contentCenterX() - width / 2 + 35 + (width - 70) / 2;
                (*layout)[i].button->y = y;
            }
        };
        for (const Value& nameValue : params.get("filterList").asArray()) {
            const std::string name = nameValue.asText();
            // The handler is needed before the switch can be made, so it captures this empty
            // holder, which is filled after newSwitch. The pointer is weak because the switch
            // stores the handler itself, and a strong one would form a cycle that keeps both
            // alive.
            auto pick = std::make_shared<std::weak_ptr<widget::Switch>>();
            auto select = [pick, parent, name](const display::TouchEvent&) {
                // The handler also serves the label button, whose release would otherwise leave
                // the radio unchanged. The radio is set before the wait overlay takes over.
                if (auto sw = pick->lock()) sw->setState({true, false, {}});
                FilterPresenter::selectBehindWait(parent, name);
                return true;
            };
            widget::ButtonOptions bo;
            bo.id = "filter:" + name;
            bo.width = width - 70;
            bo.height = 27;
            bo.label = Model::ScanwordList::FiltersLabels::label(name);
            bo.labelAlign = "left";
            bo.font = std::string(Font::REGULAR);
            bo.fontSize = 16;
            bo.labelColor = {{0, 0, 0, 1}, {0, 0, 0, 1}};
            bo.fillColor = {{1, 1, 1, 0}, {0.9, 0.9, 0.9, 0.6}};
            bo.onRelease = select;
            auto button = widget::newButton(rows, bo);
            widget::SwitchOptions so;
            so.id = name;
            so.style = "radio";
            so.width = 22;
            so.height = 22;
            so.sheet = sheet;
            so.frameOn = commonFrame("radio-on");
            so.frameOff = commonFrame("radio-off");
            so.initialSwitchState = name == active;
            so.onRelease = select;
            auto sw = widget::newSwitch(rows, so);
            *pick = sw;
            layout->push_back({button, sw});
            // Running this after each row leaves the panel at its final height when the loop ends,
            // and the close button below depends on that height. With an empty filter list it
            // never runs and the panel stays flat.
            relayout();
        }
        // A tenth of the panel's width. The centre sits half that size in from the right and top
        // edges, so the image lies flush in the panel's corner.
        const double closeSize = width / 10;
        auto close = display::newImageFromSheet(view, sheet, commonFrame("button-close"), closeSize, closeSize);
        close->id = "filter:close";
        close->x = m.contentCenterX() + width / 2 - closeSize / 2;
        close->y = m.contentCenterY() - panel->height() / 2 + closeSize / 2;
        close->addTouchListener([](const display::TouchEvent& t) {
            func::scaleButton(t);
            // Other phases only feed the scaling effect; the overlay closes when the touch ends,
            // without an effect.
            if (t.phase == "ended") scene::hideOverlay(false, "", 0);
            return true;
        });
    }
};

// "Overlay.Filter-v2": a sheet under the action bar.
class FilterSheet : public scene::Scene, public FilterPresenter::ISheet {
public:
    void create(const scene::SceneEvent& e) override {
        const auto& m = display::screen();
        parent_ = e.params.get("parent");
        const std::string active = e.params.get("activeFilter").asText();
        const double left = m.safeScreenOriginX();
        const double top = m.safeScreenOriginY() + ActionBar::getDefaultHeight();
        const double width = m.safeActualContentWidth();
        const auto& names = e.params.get("filterList").asArray();
        // A 48-high title band, 48 for each row and 24 of space at the bottom: three names give
        // 216.
        const double height = 48 + 48 * static_cast<double>(names.size()) + 24;
        // Children of a container are placed relative to its centre. The x0 and y0 below are
        // therefore the sheet's top left corner, and every position is counted from them.
        sheetGroup_ = display::newContainer(view, width, height);
        sheetGroup_->x = left + width / 2;
        sheetGroup_->y = top + height / 2;
        auto bg = display::newRect(sheetGroup_, 0, 0, width, height);
        bg->setFillColor(1, 1, 1);
        // Touches on bare parts of the sheet stop here and do not reach the scene below.
        bg->addTouchListener([](const display::TouchEvent&) { return true; });
        const double x0 = -width / 2, y0 = -height / 2;
        display::TextOptions to;
        to.text = "Фильтр";
        to.font = std::string(Font::BOLD);
        to.fontSize = 24;
        auto title = display::newText(sheetGroup_, to);
        title->anchorX = 0;
        title->x = x0 + 16;
        title->y = y0 + 24;
        title->setFillColor(0, 0, 0);
        auto sheet = Assets::Atlas::Common().newImageSheet();
        auto close = display::newImageFromSheet(sheetGroup_, sheet, commonFrame("button-close"), 24, 24);
        close->id = "filter2:close";
        close->x = x0 + width - 24;
        close->y = y0 + 24;
        close->addTouchListener([](const display::TouchEvent& t) { return FilterPresenter::onCloseTouch(t); });
        // The switches get a group of their own, so getSelectedSwitch has only them to walk and
        // one toFront call raises them together.
        radios_ = display::newGroup(sheetGroup_);
        // Centre of the first row: the title band plus half a row. With three names the centres
        // lie 72, 120 and 168 below the top, and the last row ends at 192 of 216.
        double y = y0 + 48 + 24;
        for (const Value& nv : names) {
            const std::string name = nv.asText();
            const bool on = name == active;
            auto strip = display::newRect(sheetGroup_, 0, y, width, 48);
            strip->setFillColor(98 / 255.0, 0, 238 / 255.0, 0.08);
            // Only the active row shows its tint. The other strips are hidden but must still take
            // touches, which is what isHitTestable on the next line provides.
            strip->isVisible = on;
            strip->isHitTestable = true;
            widget::SwitchOptions so;
            so.id = name;
            so.style = "radio";
            so.width = 24;
            so.height = 24;
            so.at.x = x0 + 28;
            so.at.y = y;
            so.sheet = sheet;
            so.frameOn = commonFrame("radio-on");
            so.frameOff = commonFrame("radio-off");
            so.initialSwitchState = on;
            // The strip and the switch (which takes the touches over it) pick the row alike.
            auto row = std::make_shared<std::weak_ptr<widget::Switch>>();
            auto handler = [row](const display::TouchEvent& t) {
                // The temporary shared pointer from lock() lasts until the call returns, so the
                // switch stays alive while the presenter uses it. The presenter receives null if
                // the switch is already gone.
                return FilterPresenter::onFilterTouch(t, row->lock().get());
            };
            so.onRelease = handler;
            auto sw = widget::newSwitch(radios_, so);
            *row = sw;
            strip->addTouchListener(handler);
            display::TextOptions lo;
            lo.text = Model::ScanwordList::FiltersLabels::label(name);
            lo.font = std::string(Font::REGULAR);
            lo.fontSize = 24;
            auto label = display::newText(sheetGroup_, lo);
            label->anchorX = 0;
            label->x = x0 + 56;
            label->y = y;
            if (on)
                label->setFillColor(98 / 255.0, 0, 238 / 255.0, 1);
            else
                label->setFillColor(0, 0, 0, 0.6);
            // Each new strip is added above the radio group and would cover its own switch, so the
            // group is raised again for every row.
            radios_->toFront();
            y += 48;
        }
        // Comes last because the presenter may call back into the sheet, and getSelectedSwitch
        // needs radios_ to be set.
        FilterPresenter::init(this);
    }
    // The presenter holds a plain pointer to this scene, so it has to be cleared before the scene
    // goes away.
    void destroy(const scene::SceneEvent&) override { FilterPresenter::init(nullptr); }

    Value getParentScene() const override { return parent_; }
    // Returns the first switch that is on, or null when none is, as happens when activeFilter
    // matches no name in the list. The pointer is owned by the radio group and must not outlive
    // the sheet.
    widget::Switch* getSelectedSwitch() const override {
        for (const auto& c : radios_->children()) {
            auto* sw = dynamic_cast<widget::Switch*>(c.get());
            if (sw && sw->isOn()) return sw;
        }
        return nullptr;
    }
    // The presenter chooses the fade time, unlike the dialog above, which closes at once.
    void hideSheet(double timeMs) override { scene::hideOverlay(false, "fade", timeMs); }

private:
    Value parent_;
    std::shared_ptr<display::Container> sheetGroup_;
    display::GroupPtr radios_;
};

}  // namespace

void registerScene() {
    scene::registerScene<FilterDialog>(kSceneName);
    scene::registerScene<FilterSheet>(kSceneNameV2);
}

}  // namespace Overlay::Filter
