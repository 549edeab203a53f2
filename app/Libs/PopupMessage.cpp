/*
 * Lays out a popup inside one display group and runs it until it is removed. create builds the
 * parts, stores the popup in a shared set that keeps it alive, and for an auto-hiding one starts a
 * fade in and a delayed fade out that ends in destroy(). Touches stop those fades and report to
 * the listener. The callbacks hold weak pointers, and alive_ turns late calls into no-ops once the
 * popup has ended.
 */
#include "Libs/PopupMessage.h"

#include <algorithm>
#include <set>

#include "Libs/DpiLib.h"
#include "engine/core/Runtime.h"
#include "engine/display/Transition.h"

namespace d = engine::display;
namespace tr = engine::display::transition;

namespace {

// Popups on the display, kept alive until they are removed.
struct Live {
    std::set<std::shared_ptr<PopupMessage>> popups;
};
Live& live() { return engine::runtime().service<Live>(); }

double bottomOf(const d::DisplayObject& o, const d::DisplayObject& ref) {
    // The object's bottom edge in the popup group's space.
    auto b = o.contentBounds();
    auto [lx, ly] = ref.contentToLocal(b.xMax, b.yMax);
    (void)lx;
    return ly;
}

}  // namespace

std::shared_ptr<PopupMessage> PopupMessage::create(const std::string& body, PopupOptions o) {
    // build calls weak_from_this, so a shared pointer must own the object before build runs.
    auto p = std::make_shared<PopupMessage>();
    p->options = std::move(o);
    p->build(body);
    live().popups.insert(p);
    std::weak_ptr<PopupMessage> weak = p;
    // Covers a group removed from outside, say with its parent: the popup is marked dead and
    // released, without a "destroy" event.
    p->group->addEventListener("finalize", [weak](const engine::Value&) {
        if (auto s = weak.lock()) {
            s->alive_ = false;
            live().popups.erase(s);
        }
        return false;
    });
    if (p->options.autoHide) {
        p->group->alpha = 0;
        tr::to(p->group, tr::params({{"alpha", 1}}));
        auto fade = tr::params({{"alpha", 0}}, kFadeOut);
        fade.delay = kAutoHideDelay;
        fade.onComplete = [weak](const d::Ptr&) {
            if (auto s = weak.lock()) s->destroy();
        };
        tr::to(p->group, fade);
    }
    return p;
}

void PopupMessage::build(const std::string& body) {
    const auto& o = options;
    group = d::newGroup(o.parent);
    group->x = o.x;
    group->y = o.y;
    std::weak_ptr<PopupMessage> weak = weak_from_this();

    // The window: its top edge at the origin, centred across it.
    if (!o.imageFill.empty()) {
        auto r = d::newRoundedRect(group, 0, 0, o.width, o.height, o.windowRound);
        r->fill = d::imagePaint(o.imageFill);
        r->fill.color = {1, 1, 1, 1};
        window = r;
    } else {
        auto r = d::newRoundedRect(group, 0, 0, o.width, o.height, o.windowRound);
        r->setFillColor(o.colorWindow);
        r->setStrokeColor(o.colorWindow.r, o.colorWindow.g, o.colorWindow.b, o.colorWindow.a);
        r->strokeWidth = 2;
        window = r;
    }
    window->anchorY = 0;
    window->addTouchListener([weak](const d::TouchEvent& e) {
        auto s = weak.lock();
        return s ? s->onWindowTouch(e) : false;
    });

    // The close icon in the top-right corner.
    buttonClose = d::newImage(group, o.imageButtonClose);
    buttonClose->anchorX = 1;
    buttonClose->anchorY = 0;
    double side = 2 * DpiLib::dpi(16);
    // A loaded picture is scaled evenly to the wanted width: for a side of 32 a width of 64 gives
    // 0.5. One without a width is given the size directly, which avoids a division by zero.
    if (buttonClose->width() > 0) {
        double k = side / buttonClose->width();
        buttonClose->xScale = buttonClose->yScale = k;
    } else {
        buttonClose->setWidth(side);
        buttonClose->setHeight(side);
    }
    buttonClose->x = o.width / 2 - kMargin;
    buttonClose->y = kMargin;
    buttonClose->addTouchListener([weak](const d::TouchEvent& e) {
        auto s = weak.lock();
        return s ? s->onCloseTouch(e) : true;
    });

    // The title: icon, then the text with its bottom on the icon's bottom.
    title = d::newGroup(group);
    double iconW = 0, iconH = 0;
    if (!o.image.empty()) {
        auto img = d::newImage(title, o.image);
        if (img->width() > 0) {
            iconW = o.imageWidth;
            // Keeps the picture's proportions: imageWidth 40 and a picture of 80 by 60 give 40 *
            // 60 / 80 = 30.
            iconH = o.imageWidth * img->height() / img->width();
        }
        img->setWidth(iconW);
        img->setHeight(iconH);
        img->anchorX = img->anchorY = 0;
        titleImage = img;
    } else {
        auto box = d::newRect(title, 0, 0, 0, 0);
        box->anchorX = box->anchorY = 0;
        box->isVisible = false;
        titleImage = box;
    }
    d::TextOptions to;
    to.text = o.title;
    to.font = o.fontTitle;
    to.fontSize = o.titleSize;
    titleText = d::newText(title, to);
    titleText->anchorX = 0;
    titleText->anchorY = 1;
    titleText->x = iconW;
    titleText->y = iconH;
    titleText->setFillColor(o.colorTitle);
    // Place the title by its top-left corner.
    double titleTop = std::min(0.0, iconH - titleText->height());
    title->x = -o.width / 2 + kMargin;
    title->y = kMargin - titleTop;
    double titleBottom = kMargin + std::max(iconH, titleText->height());
    // The body starts below the lower of the title and the close icon, or the icon
    // would cover its first words.
    const double closeBottom = buttonClose->y + buttonClose->contentHeight();
    titleBottom = std::max(titleBottom, closeBottom);

    // The body under the title.
    d::TextOptions bo;
    bo.text = body;
    bo.font = o.font;
    bo.fontSize = o.fontSize;
    bo.width = o.width - 2 * kMargin;
    bo.align = "left";
    text = d::newText(group, bo);
    text->anchorY = 0;
    text->x = 0;
    text->y = titleBottom + kMargin;
    text->setFillColor(o.colorText);

    // The window follows its content.
    window->setHeight(text->height() + kTextGap + kMargin);
    double bottom = 0;
    for (const d::Ptr& part : {window, d::Ptr(buttonClose), d::Ptr(title), d::Ptr(text)})
        bottom = std::max(bottom, bottomOf(*part, *group));
    window->setHeight(bottom + kMargin);
}

bool PopupMessage::onWindowTouch(const d::TouchEvent& e) {
    if (!alive_) return false;
    stopAnimations();
    group->alpha = 1;
    // Keeps the popup alive through the listener, which may destroy it. Without a listener the
    // touch is consumed; with one its answer decides.
    auto self = shared_from_this();
    if (!options.listener) return true;
    PopupEvent ev{"touchWindow", e.phase, e, this};
    return options.listener(ev);
}

bool PopupMessage::onCloseTouch(const d::TouchEvent& e) {
    if (!alive_) return true;
    if (e.phase == "began") {
        // The popup stays for a finger on its icon, as for one on its window: a
        // fade ending under the finger would hand the rest of the touch to the
        // cell below.
        stopAnimations();
        group->alpha = 1;
        return true;
    }
    if (e.phase == "ended") {
        auto self = shared_from_this();  // the listener may drop its handle
        stopAnimations();
        // The listener may call destroy() itself; the call after it then returns at once, so
        // "destroy" is sent once.
        if (options.listener) options.listener(PopupEvent{"closeWindow", e.phase, e, this});
        destroy();
    }
    return true;
}

void PopupMessage::stopAnimations() {
    if (group) tr::cancel(group);
    if (window) tr::cancel(window);
}

// Measures the new text by setting it briefly and putting the old one back. The window is animated
// to the new height first and the text changes at the end; the text is read from pendingText_ only
// then, so a later call replaces an earlier one.
void PopupMessage::setText(const std::string& newText) {
    if (!alive_) return;
    std::string old = text->text();
    text->setText(newText);
    double h = text->height();
    text->setText(old);
    pendingText_ = newText;
    std::weak_ptr<PopupMessage> weak = weak_from_this();
    auto p = tr::params({{"height", h + kTextGap + 4 * kMargin}}, 500, "outQuint");
    p.onComplete = [weak](const d::Ptr& w) {
        auto s = weak.lock();
        if (!s || !s->alive_ || !s->window || w.get() != s->window.get() || s->window->parent() != s->group.get())
            return;
        s->text->setText(s->pendingText_);
    };
    tr::to(window, p);
}

void PopupMessage::destroy() {
    if (!alive_) return;
    // Cleared first, so a destroy() called by the listener returns at once. The listener is told
    // while the group still exists, and self keeps the object alive after the set lets go of it.
    alive_ = false;
    auto self = shared_from_this();
    if (options.listener) options.listener(PopupEvent{"destroy", "", {}, this});
    stopAnimations();
    if (group) group->removeSelf();
    live().popups.erase(self);
}
