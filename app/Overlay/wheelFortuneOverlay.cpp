/*
 * Draws the daily wheel in two layouts from one scene class and leaves the decisions to
 * WheelOfFortunePresenter. Touches, and the wheel's own twist and pickup events, go to the
 * presenter, which answers through the view operations: twist, stop, count, final screen, close.
 * Three buttons take turns along the way: spin until the twist, pickup once the wheel stops,
 * finish after the closing animation. The create step fixes the panel's edges first, because the
 * header, counter and buttons are placed from them. Both layouts share one weak reference to the
 * latest wheel, which wheel() hands out.
 */
#include "Overlay/wheelFortuneOverlay.h"

#include "Assets/Atlas/Wheel.h"
#include "Model/Font.h"
#include "Overlay/wheelFortuneOverlay-v2.h"
#include "Presenter/WheelOfFortunePresenter.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/display/Transition.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Scene.h"
#include "func.h"

namespace Overlay::wheelFortuneOverlay {

namespace display = engine::display;
namespace transition = engine::display::transition;
using View::WheelFortune::wheelFortune;

namespace {

// Daily fills the whole screen; Panel draws a 327 by 528 rounded panel over a grey backdrop.
enum class Layout { Daily, Panel };

// Russian plural forms for the counts 1 to 8, indexed by count minus one: 1 takes "подсказка", 2
// to 4 "подсказки", 5 to 8 "подсказок". The array must stay as long as the loop in buildWheel.
constexpr const char* kSubtexts[] = {"подсказка", "подсказки", "подсказки", "подсказки",
                                     "подсказок", "подсказок", "подсказок", "подсказок"};

std::shared_ptr<display::TextObject> text(const display::GroupPtr& parent, const std::string& s,
                                          std::string_view font, double size, display::Color c) {
    display::TextOptions o;
    o.text = s;
    o.font = std::string(font);
    o.fontSize = size;
    o.align = "center";
    auto t = display::newText(parent, o);
    t->setFillColor(c);
    return t;
}

// Animations started by the scene itself go through here, so that hide can cancel them together by
// tag. One started without the tag would run on after the overlay is gone.
transition::Params tagged(std::map<std::string, double> props, double ms) {
    auto p = transition::params(std::move(props), ms);
    p.tag = kTransitionTag;
    return p;
}

// Weak, so that it does not keep a wheel alive after its scene lets go of it. buildWheel
// overwrites it, so it follows the wheel built last, whichever layout that was.
std::weak_ptr<wheelFortune>& currentWheel() {
    static std::weak_ptr<wheelFortune> w;
    return w;
}

class WheelScene : public engine::scene::Scene, public View::WheelFortune::IView {
public:
    explicit WheelScene(Layout layout) : layout_(layout) {}
    // Must point at this scene before create runs: create passes it to the presenter, and the
    // animation callbacks lock it to find out whether the scene still exists.
    std::weak_ptr<WheelScene> self;

    void create(const engine::scene::SceneEvent&) override {
        // The presenter gets its view before any object is built, so a view operation called this
        // early finds null pointers. The null checks in those operations cover that.
        WheelOfFortunePresenter::init(std::static_pointer_cast<View::WheelFortune::IView>(self.lock()));
        engine::physics::start();
        // Zero gravity, so bodies are not pulled in any direction; the simulation started here
        // runs until hide stops it.
        engine::physics::setGravity(0, 0);
        const auto& m = display::screen();
        cx_ = m.contentCenterX();
        cy_ = m.contentCenterY();
        left_ = m.screenOriginX();
        top_ = m.screenOriginY();
        width_ = m.actualContentWidth();
        height_ = m.actualContentHeight();
        sheet_ = Assets::Atlas::Wheel().newImageSheet();

        auto backdrop = display::newRect(view, cx_, cy_, width_, height_);
        // Returning true consumes the touch, so nothing under the overlay reacts to it.
        backdrop->addTouchListener([](const display::TouchEvent&) { return true; });
        if (layout_ == Layout::Daily) {
            backdrop->setFillColor(0.07, 0.12, 0.22, 0.98);
            // On the daily layout the panel is the screen itself, so code placing things by the
            // panel's edges works for both layouts.
            panelTop_ = top_;
            panelBottom_ = top_ + height_;
            panelRight_ = left_ + width_;
        } else {
            backdrop->setFillColor(0.5, 0.5, 0.5, 0.62);
            auto panel = display::newRoundedRect(view, cx_, cy_, 327, 528, 14);
            panel->setFillColor(0.07, 0.12, 0.22, 0.9);
            // Half of the panel's 528 height is 264, and half of its 327 width is 163.5. A change
            // to the rounded rectangle's size has to be repeated here.
            panelTop_ = cy_ - 264;
            panelBottom_ = cy_ + 264;
            panelRight_ = cx_ + 327.0 / 2;
        }
        // The order matters: buildButtons reads wheel_->y on the daily layout and barTop_ on the
        // panel one, which buildWheel and buildCounter set.
        buildHeader();
        buildWheel();
        buildCounter();
        buildButtons();
    }
    void show(const engine::scene::SceneEvent& e) override { WheelOfFortunePresenter::onShow(e.phase); }
    void hide(const engine::scene::SceneEvent& e) override {
        // Waits for the end of the hiding, so the physics and the animations keep running while
        // the overlay fades out.
        if (e.phase != "did") return;
        engine::physics::stop();
        // Only this overlay's own animations: the feed's, the menu's and the kit's run on.
        transition::cancel(std::string(wheelFortune::kTransitionTag));
        transition::cancel(std::string(kTransitionTag));
    }

    // The view operations.
    void setHintsCount(int64_t count) override {
        // The panel has the count inside one sentence and rewrites it whole. The daily layout
        // changes the middle text alone, then has to centre the line again, since "10" is wider
        // than "9".
        if (layout_ == Layout::Panel) {
            if (countText_) countText_->setText("Ваши подсказки: " + std::to_string(count));
            return;
        }
        if (!valueText_) return;
        valueText_->setText(std::to_string(count));
        placeCounter();
    }
    void wheelStop() override {
        if (wheel_) wheel_->stop();
    }
    void wheelTwist() override {
        // The spin button goes away as the turn begins; its place is taken by pickup_ in
        // onWheelStopped.
        hideButton(spin_);
        if (wheel_) wheel_->twist();
    }
    void onWheelStopped() override { showButton(pickup_); }
    void showFinalScreen(int64_t count) override {
        hideButton(pickup_);
        setHintsCount(count);
        // The completion callback holds a weak pointer, so a pending animation neither prolongs
        // the scene's life nor touches it once it is destroyed.
        std::weak_ptr<WheelScene> weak = self;
        if (layout_ == Layout::Daily) {
            transition::to(wheel_, tagged({{"alpha", 0.2}}, 500));
            // The daily layout runs in two steps: the count doubles in size over 500 ms, then
            // finalBanner shrinks it back over 1000 ms and shows the finish button at the end.
            auto grow = tagged({{"xScale", 2}, {"yScale", 2}}, 500);
            grow.onComplete = [weak](const display::Ptr&) {
                if (auto s = weak.lock()) s->finalBanner();
            };
            transition::to(valueText_, grow);
        } else {
            transition::to(wheel_, tagged({{"alpha", 0}}, 300));
            if (header_) transition::to(header_, tagged({{"alpha", 0}}, 300));
            finalBanner();
        }
    }
    void closeWindow(bool isSmooth) override {
        // The smooth fade lasts 1000 ms on the daily layout and 400 ms on the panel; otherwise the
        // overlay goes at once, with no effect.
        const double ms = layout_ == Layout::Daily ? 1000 : 400;
        if (isSmooth) engine::scene::hideOverlay(false, "fade", ms);
        else engine::scene::hideOverlay(false, "", 0);
    }

    // Null until buildWheel runs.
    std::shared_ptr<wheelFortune> wheel_;

private:
    Layout layout_;
    double cx_ = 0, cy_ = 0, left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    double panelTop_ = 0, panelBottom_ = 0, panelRight_ = 0;
    display::SheetPtr sheet_;
    display::GroupPtr header_, spin_, pickup_, close_;
    // The first three belong to the daily layout and countText_ to the panel; those of the other
    // layout stay null, so placeCounter may be called on the daily layout alone.
    std::shared_ptr<display::TextObject> labelText_, valueText_, unitText_, countText_;

    // A name the atlas does not know gives frame 1, so a picture is still drawn.
    int frame(const char* name) { return Assets::Atlas::Wheel().getFrameIndex(name).value_or(1); }

    void buildHeader() {
        header_ = display::newGroup(view);
        if (layout_ == Layout::Daily) {
            auto pic = display::newImageFromSheet(header_, sheet_, frame("wheel_text"));
            func::fitImage(*pic, width_ - 16, height_, true);
            pic->x = cx_;
            pic->y = top_ + 0.15 * height_;
            auto a = text(header_, "Крутите\n\"Колесо удачи\"", Font::REGULAR, 20, {0, 0, 0, 1});
            auto b = text(header_, "и получите\nПРИЗ!", Font::BOLD, 24, {0.85, 0.1, 0.1, 1});
            // The two texts sit on the picture at shares of its shown width, so they follow its
            // scaling: at 300 wide they are centred 60 left and 78 right of the middle.
            a->x = cx_ - pic->contentWidth() * 0.2;
            b->x = cx_ + pic->contentWidth() * 0.26;
            a->y = b->y = pic->y;
        } else {
            auto t = text(header_, "Крутите\n«Колесо подсказок»\nи получите подарок!", Font::BOLD, 20, {1, 1, 1, 1});
            // With the anchor at the top edge, y is where the text begins, so its three lines grow
            // downwards from 10 below the panel's top.
            t->anchorY = 0;
            t->x = cx_;
            t->y = panelTop_ + 10;
        }
    }

    void buildWheel() {
        wheelFortune::Options o;
        o.sheet = sheet_;
        o.info = &Assets::Atlas::Wheel();
        o.imageWheel = "wheel";
        o.imageWheelCenter = "wheel_center";
        o.imageWinSector = "wheel_sector_win";
        o.font = std::string(Font::BOLD);
        // Has to match the number of items added in the loop below.
        o.countItems = 8;
        o.offsetYText = 130;
        o.fingerTwist = true;
        if (layout_ == Layout::Daily) {
            o.size = 280;
            o.offsetYSubtext = 90;
            o.winSectorOffsetX = -1;
            o.winSectorOffsetY = -7;
        } else {
            o.offsetYSubtext = 96;
            o.winSectorScale = 0.55;
            o.winSectorOffsetX = -1;
            o.winSectorOffsetY = -14;
        }
        wheel_ = wheelFortune::init([](const wheelFortune::Item& item) { WheelOfFortunePresenter::wheelListener(item); },
                                    o);
        for (int i = 0; i < 8; ++i) {
            wheelFortune::ItemParams p;
            // Eight items of equal weight, worth 1 to 8 hints. On the daily layout i = 4 gives "5"
            // with "подсказок"; the panel leaves the second line empty.
            p.weight = 1;
            p.tag = "hint";
            p.value = i + 1;
            p.color = p.color_over = {1, 1, 1, 1};
            wheel_->addTextItem(std::to_string(i + 1), layout_ == Layout::Daily ? kSubtexts[i] : "", p);
        }
        wheel_->x = cx_;
        wheel_->y = layout_ == Layout::Daily ? cy_ + 20 : cy_;
        view->insert(wheel_);
        // The wheel's own events are turned into a finished touch, so they pass through the same
        // presenter handlers as the buttons.
        wheel_->addEventListener("twist", [](const engine::Value&) {
            engine::display::TouchEvent e;
            e.phase = "ended";
            return WheelOfFortunePresenter::onTapButtonTwist(e);
        });
        wheel_->addEventListener("pickup", [](const engine::Value&) {
            engine::display::TouchEvent e;
            e.phase = "ended";
            return WheelOfFortunePresenter::onTapButtonPickup(e);
        });
        currentWheel() = wheel_;
    }

    void buildCounter() {
        if (layout_ == Layout::Daily) {
            const double y = top_ + height_ - 44;
            labelText_ = text(view, "Мои подсказки: ", Font::REGULAR, 20, {1, 1, 1, 1});
            valueText_ = text(view, "0", Font::REGULAR, 20, {1, 1, 1, 1});
            unitText_ = text(view, " шт", Font::REGULAR, 20, {1, 1, 1, 1});
            labelText_->y = valueText_->y = unitText_->y = y;
            valueText_->id = "wheel:count";
            placeCounter();
        } else {
            auto bar = display::newImageFromSheet(view, sheet_, frame("wheel_bottom_bar"));
            func::fitImage(*bar, 327, 528, true);
            bar->x = cx_;
            bar->y = panelBottom_ - bar->contentHeight() / 2;
            countText_ = text(view, "Ваши подсказки: 0", Font::REGULAR, 16, {1, 1, 1, 1});
            countText_->x = cx_;
            countText_->y = bar->y;
            countText_->id = "wheel:count";
            // The upper edge of the bottom bar; buildButtons keeps the panel's action buttons
            // above it.
            barTop_ = bar->y - bar->contentHeight() / 2;
        }
    }

    // " шт" follows the value, the three centred as one line.
    void placeCounter() {
        // Texts are placed by their centres, so each x is the line's left edge plus the widths
        // before it plus half its own. With widths 150, 10 and 30 the line is 190 wide and the
        // centres fall at cx_ - 20, cx_ + 60 and cx_ + 80.
        const double w = labelText_->width() + valueText_->width() + unitText_->width();
        const double x0 = cx_ - w / 2;
        labelText_->x = x0 + labelText_->width() / 2;
        valueText_->x = x0 + labelText_->width() + valueText_->width() / 2;
        unitText_->x = x0 + labelText_->width() + valueText_->width() + unitText_->width() / 2;
    }

    display::GroupPtr button(const char* frameName, double w, double h, const std::string& label, double labelLift,
                             std::function<bool(const display::TouchEvent&)> onTouch) {
        auto g = display::newGroup(view);
        auto pic = display::newImageFromSheet(g, sheet_, frame(frameName));
        auto t = text(g, label, Font::BOLD, 48, {1, 1, 1, 1});
        func::resizeText(*t, pic->width() * 0.9, pic->height() * 0.9);
        // The lift is given in screen units, but the label lives inside a group that is scaled
        // below, so it is enlarged first. A picture 410 wide shown at 205 turns a lift of 4 into
        // 8, which the scale of 0.5 brings back to 4.
        t->y = -labelLift * (pic->width() > 0 ? pic->width() / w : 1);
        // The smaller ratio keeps the proportions and fits both sides: a 308 by 100 picture in a
        // 154 by 34 box has ratios 0.5 and 0.34, and takes 0.34. The lower bound of 1 prevents a
        // division by zero.
        const double k = std::min(w / std::max(1.0, pic->width()), h / std::max(1.0, pic->height()));
        g->xScale = g->yScale = k;
        g->x = cx_;
        // scaleButton sees each event before the action does, but the action's result decides
        // whether the touch is consumed.
        pic->addTouchListener([onTouch](const display::TouchEvent& e) {
            func::scaleButton(e);
            return onTouch(e);
        });
        return g;
    }
    static void hideButton(const display::GroupPtr& b) {
        if (b) b->alpha = 0;
    }
    static void showButton(const display::GroupPtr& b) {
        if (b) b->alpha = 1;
    }

    void buildButtons() {
        const double s = layout_ == Layout::Daily ? 25 : 24;
        close_ = display::newGroup(view);
        auto cross = display::newImageFromSheet(close_, sheet_, frame("wheel_button_close"));
        func::fitImage(*cross, s, s, true);
        cross->id = "wheel:corner";
        if (layout_ == Layout::Daily) {
            cross->x = panelRight_ - 25 - s / 2;
            cross->y = panelTop_ + 25 + s / 2;
        } else {
            cross->x = panelRight_ - s;
            cross->y = panelTop_ + s;
        }
        cross->addTouchListener(
            [](const display::TouchEvent& e) { return WheelOfFortunePresenter::onTapButtonClose(e, false); });

        auto twist = [](const display::TouchEvent& e) { return WheelOfFortunePresenter::onTapButtonTwist(e); };
        auto take = [](const display::TouchEvent& e) { return WheelOfFortunePresenter::onTapButtonPickup(e); };
        auto closeSmooth = [](const display::TouchEvent& e) { return WheelOfFortunePresenter::onTapButtonClose(e, true); };
        if (layout_ == Layout::Daily) {
            // 140 is half the wheel's size of 280 and 30 the distance below it, so a new wheel
            // size needs a new number here.
            const double y = wheel_->y + 140 + 30;
            spin_ = button("wheel_button_spin", 154, 34, "КРУТИТЬ!", 0, twist);
            pickup_ = button("wheel_button_pickup", 150, 32, "ЗАБРАТЬ!", 0, take);
            finish_ = button("wheel_button_pickup", 150, 32, "ЗАКРЫТЬ", 0, closeSmooth);
            // All three share one place, as they are shown one after another.
            spin_->y = pickup_->y = finish_->y = y;
        } else {
            spin_ = button("wheel_button_action", 205, 48, "Крутить", 4, twist);
            pickup_ = button("wheel_button_action", 205, 48, "Взять", 4, take);
            finish_ = button("wheel_button_action", 205, 48, "Играть", 4, closeSmooth);
            spin_->y = panelBottom_ - 1.5 * 48;
            // Centres the button 30 above the bar: 24 is half its height of 48, and 6 is the gap.
            pickup_->y = finish_->y = barTop_ - 24 - 6;
            // Takes the higher of two places. With a bar 40 high the limit is 70 above the panel's
            // bottom and the button stays at 72; with a bar 60 high the limit of 90 wins.
            spin_->y = std::min(spin_->y, barTop_ - 24 - 6);
        }
        spin_->id = "wheel:spin";
        pickup_->id = "wheel:pickup";
        finish_->id = "wheel:close";
        // The first state offers the spin button and the cross; the other two wait for showButton.
        hideButton(pickup_);
        hideButton(finish_);
    }

    void finalBanner() {
        std::weak_ptr<WheelScene> weak = self;
        if (layout_ == Layout::Daily) {
            auto banner = display::newImageFromSheet(view, sheet_, frame("wheel_banner"));
            func::fitImage(*banner, 0.8 * width_, height_, true);
            banner->x = cx_;
            banner->y = cy_;
            banner->alpha = 0;
            transition::to(banner, tagged({{"alpha", 1}}, 300));
            auto t = text(view, "В следующий раз\n \"Колесо удачи\" \nбудет доступно завтра", Font::BOLD, 20,
                          {0.04, 0.27, 0.31, 1});
            func::resizeText(*t, width_, 0.3 * height_);
            t->x = cx_;
            t->y = cy_ - t->height() / 10;
            t->alpha = 0;
            transition::to(t, tagged({{"alpha", 1}}, 500));
            auto shrink = tagged({{"xScale", 1}, {"yScale", 1}}, 1000);
            // The finish button appears once the count is back at normal size, 1500 ms after
            // showFinalScreen began.
            shrink.onComplete = [weak](const display::Ptr&) {
                if (auto s = weak.lock()) showButton(s->finish_);
            };
            transition::to(valueText_, shrink);
        } else {
            auto t = text(view, "В следующий раз\n«Колесо подсказок»\nбудет доступно завтра.", Font::BOLD, 20,
                          {1, 1, 1, 1});
            func::resizeText(*t, width_, 0.3 * height_);
            // The plate takes its size from the text, so the text is made first: 200 by 70 gives a
            // plate of 240 by 98. Being newer, the plate would cover the text, hence toFront.
            auto plate = display::newRoundedRect(view, cx_, cy_, 1.2 * t->width(), 1.4 * t->height(), 10);
            plate->setFillColor(0, 0, 0, 0.61);
            t->toFront();
            t->x = cx_;
            t->y = cy_ - t->height() / 10;
            t->alpha = 0;
            auto fade = tagged({{"alpha", 1}}, 300);
            transition::to(t, fade);
            // The close button follows 1500 ms after the take, as on the daily layout.
            auto wait = tagged({{"alpha", 1}}, 1500);
            wait.onComplete = [weak](const display::Ptr&) {
                if (auto s = weak.lock()) showButton(s->finish_);
            };
            transition::to(plate, wait);
        }
    }

    display::GroupPtr finish_;
    double barTop_ = 0;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<WheelScene>(kSceneName, Layout::Daily);
}

// Gives nullptr before the first wheel is built and after the last one is destroyed.
std::shared_ptr<wheelFortune> wheel() { return currentWheel().lock(); }

}  // namespace Overlay::wheelFortuneOverlay

namespace Overlay::wheelFortuneOverlayV2 {

void registerScene() {
    using namespace Overlay::wheelFortuneOverlay;
    // WheelScene and Layout come from the other namespace through the using directive, while
    // kSceneName still means this namespace's own constant, because the nearer declaration hides
    // the other. The two layouts therefore register under different names.
    engine::scene::registerScene<WheelScene>(kSceneName, Layout::Panel);
}

}  // namespace Overlay::wheelFortuneOverlayV2
