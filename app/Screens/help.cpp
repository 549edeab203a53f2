/*
 * Shows the clue in the middle of the screen with a row of buttons under it, and passes touches on
 * those buttons to HelpPresenter. create hands the presenter this scene as its view. createUI lays
 * out the backdrop, the bar and the button row, while the two createQuestionPlace methods fill the
 * middle with a picture or a text, one at a time. How the scene closes depends on a flag that
 * create sets.
 */
#include "Screens/help.h"

#include "Model/Font.h"
#include "Presenter/HelpPresenter.h"
#include "backEvent.h"
#include "const.h"
#include "engine/display/Image.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/scene/Scene.h"
#include "engine/widget/Button.h"

namespace Screens::help {
namespace {

namespace display = engine::display;
namespace widget = engine::widget;

class HelpScene : public engine::scene::Scene, public View::Help::IView {
public:
    // Must be set before create runs, which locks it to give the presenter its view; the close
    // button's listener starts from it too.
    std::weak_ptr<HelpScene> self;

    void create(const engine::scene::SceneEvent& e) override {
        // Read once here and kept, because hideOverlay needs to know later which way the scene was
        // opened.
        asOverlay_ = engine::scene::getSceneName("overlay") == kSceneName;
        HelpPresenter::create(self.lock(), e);
    }
    void show(const engine::scene::SceneEvent& e) override { HelpPresenter::show(e); }

    void createUI(const engine::Value&) override {
        const auto& m = display::screen();
        const double cx = m.contentCenterX();
        auto bg = display::newRect(view, cx, m.contentCenterY(), m.actualContentWidth(), m.actualContentHeight());
        bg->setFillColor(Const::FEED_BACKGROUND_COLOR.r, Const::FEED_BACKGROUND_COLOR.g, Const::FEED_BACKGROUND_COLOR.b);
        // The backdrop takes the touches that land on it, so they do not reach what lies under an
        // overlay.
        bg->isHitTestable = true;
        bg->addTouchListener([](const display::TouchEvent&) { return true; });

        const auto& c = Const::ACTIONBAR_COLOR;
        auto bar = display::newRect(view, cx, m.screenOriginY() + 24, m.actualContentWidth(), 48);
        bar->setFillColor(c.r, c.g, c.b);
        display::TextOptions to;
        to.text = "Спросить друзей";
        to.font = Font::BOLD;
        to.fontSize = 18;
        auto title = display::newText(view, to);
        title->x = cx;
        title->y = bar->y;
        title->setFillColor(1, 1, 1);

        widget::ButtonOptions close;
        close.id = "help:close";
        close.at.x = m.screenOriginX() + m.actualContentWidth() - 26;
        close.at.y = bar->y;
        close.width = close.height = 28;
        close.defaultFile = "Images/button-delete.png";
        // The view holds the button and the button holds its listener, so a strong pointer here
        // would make the scene keep itself alive.
        std::weak_ptr<HelpScene> weak = self;
        close.onRelease = [weak](const display::TouchEvent&) {
            if (auto s = weak.lock()) s->hideOverlay();
            return true;
        };
        widget::newButton(view, close);

        const auto& buttons = HelpPresenter::getSocialButtonList();
        // Equal gaps stand between the buttons and at both edges. With a width of 320 and three
        // buttons the gap is (320 - 180) / 4 = 35, and the centres fall at 65, 160 and 255 from
        // the left edge.
        const double size = 60, gap = (m.actualContentWidth() - buttons.size() * size) / (buttons.size() + 1);
        double x = m.screenOriginX() + gap + size / 2;
        for (const auto& b : buttons) {
            widget::ButtonOptions o;
            o.id = b.id;
            o.at.x = x;
            o.at.y = m.contentCenterY() + 150;
            o.width = o.height = size;
            o.sheet = b.sheet;
            o.defaultFrame = b.frame;
            std::string id = b.id;
            o.onEvent = [id](const display::TouchEvent& e) { return HelpPresenter::onTapSocialButton(e, id); };
            widget::newButton(view, o);
            x += size + gap;
        }
    }

    void hideOverlay() override {
        if (asOverlay_)
            engine::scene::hideOverlay("fade", 300);
        else
            backEvent::toPrevScene();
    }

    void createQuestionPlaceAsImage(const std::string& filename) override {
        clearPlace();
        const auto& m = display::screen();
        auto img = display::tryNewImage(view, filename, engine::system::BaseDir::Documents);
        if (!img) return;
        const double box = 200;
        // The smaller ratio keeps the whole picture inside the box: 400x100 gives min(0.5, 2) =
        // 0.5, so 200x50. Small pictures are enlarged by the same rule, and the floor of 1 avoids
        // dividing by zero.
        double scale = std::min(box / std::max(1.0, img->width()), box / std::max(1.0, img->height()));
        img->xScale = img->yScale = scale;
        img->x = m.contentCenterX();
        img->y = m.contentCenterY() - 30;
        place_ = img;
    }

    void createQuestionPlaceAsText(const std::string& question, const std::string& word) override {
        clearPlace();
        const auto& m = display::screen();
        display::TextOptions to;
        to.text = question + (word.empty() ? "" : "\n\n" + word);
        to.font = Font::REGULAR;
        to.fontSize = 18;
        to.width = m.actualContentWidth() - 40;
        to.align = "center";
        auto t = display::newText(view, to);
        t->id = "help:question";
        t->x = m.contentCenterX();
        t->y = m.contentCenterY() - 30;
        t->setFillColor(0.1, 0.1, 0.1);
        place_ = t;
    }

private:
    // Show runs twice ("will" and "did"): the place is made once.
    void clearPlace() {
        if (auto p = place_.lock()) p->removeSelf();
    }
    // Weak, since the view holds the object; once that is gone, clearPlace has nothing to remove.
    std::weak_ptr<display::DisplayObject> place_;
    bool asOverlay_ = false;
};

}  // namespace

void registerScene() {
    engine::scene::registerScene<HelpScene>(kSceneName);
}

}  // namespace Screens::help
