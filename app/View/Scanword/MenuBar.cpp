/*
 * Builds a fold-out column of image buttons under one menu image and drives it with transitions
 * and a timer. A touch that ends on the menu image flips between showMenu and hideMenu, which move
 * the children of menuItemsGroup and set isExpanded. Images by name and the blinker flag live in a
 * runtime service and so outlast a single bar, while the timer, tick count and lamp frame belong
 * to the bar. A blink goes on until its timer finds the menu open, or until hideNotification,
 * removeSelf or the destructor cancels it.
 */
#include "View/Scanword/MenuBar.h"

#include <algorithm>
#include <iostream>
#include <map>

#include "Assets/Atlas/Menu.h"
#include "Model/Font.h"
#include "View/Scanword/KeyboardCalls.h"
#include "engine/core/Error.h"

namespace View::Scanword {

namespace display = engine::display;
namespace tr = engine::display::transition;
using engine::Value;

namespace {

struct Shared {
    std::map<std::string, std::string> images;
    bool blinker = false;
};

Shared& shared() { return engine::runtime().service<Shared>(); }

struct Sheet {
    display::SheetPtr sheet = Assets::Atlas::Menu().newImageSheet();
};

const display::SheetPtr& sheet() { return engine::runtime().service<Sheet>().sheet; }

int frameOf(const std::string& name) { return Assets::Atlas::Menu().getFrameIndex(name).value_or(0); }

}  // namespace

std::shared_ptr<MenuBar> MenuBar::create(const std::shared_ptr<display::ImageObject>& m, const display::Ptr&,
                                         const display::Color& counter) {
    std::shared_ptr<MenuBar> bar(new MenuBar());
    bar->menu = m;
    bar->group = display::newGroup();
    bar->menuItemsGroup = display::newGroup(bar->group);

    // For a menu image 42 high the lamp is 21 by 21 and sits 8.4 above m's y, and the counter sits
    // 7.5 below it.
    const double h = m->contentHeight();
    const double side = h / 2;
    bar->menuImage = display::newImageFromSheet(bar->group, sheet(), frameOf("menu-lamp"));
    bar->menuImage->setWidth(side);
    bar->menuImage->setHeight(side);
    bar->menuImage->x = m->x;
    bar->menuImage->y = m->y - h / 5;

    display::TextOptions to;
    to.text = "0";
    to.font = std::string(Font::BOLD);
    to.fontSize = 14;
    to.width = m->contentWidth();
    to.align = "center";
    bar->hintText = display::newText(bar->group, to);
    bar->hintText->anchorX = 1;
    bar->hintText->x = m->x + m->contentWidth() / 2;
    bar->hintText->y = m->y + side / 2 - 3;
    bar->hintText->setFillColor(counter);

    // Raising m, then the lamp, then the counter leaves them stacked in that order above the
    // items, which lie at m's own position while folded.
    bar->group->insert(m);
    m->toFront();
    bar->menuImage->toFront();
    bar->hintText->toFront();

    // The bar owns m through menu, so a strong capture in m's listener would form a cycle that
    // keeps both alive.
    std::weak_ptr<MenuBar> weak = bar;
    m->addTouchListener([weak](const display::TouchEvent& e) {
        auto b = weak.lock();
        if (!b) return false;
        if (e.phase == "ended") {
            if (b->isExpanded)
                b->hideMenu();
            else
                b->showMenu();
        }
        return true;
    });
    return bar;
}

MenuBar::~MenuBar() { engine::runtime().cancelTimer(blink_); }

std::shared_ptr<display::ImageObject> MenuBar::addButton(const std::string& name, const std::string& image,
                                                         display::TouchListener listener,
                                                         const ButtonOptions& options) {
    shared().images[name] = image;
    // Places count from 1, so with three items the default is 4; the clamp below also turns a
    // requested 9 into 4.
    const int place = options.position.value_or(static_cast<int>(menuItems.size()) + 1);
    // The new item starts invisible at the menu image's position, so an open column is folded
    // first and the next showMenu lays out old and new items together.
    if (isExpanded) hideMenu();
    auto item = display::newImageFromSheet(nullptr, sheet(), frameOf(image));
    item->setWidth(options.width.value_or(menu->contentWidth()));
    item->setHeight(options.height.value_or(menu->contentWidth()));
    item->alpha = 0;
    item->x = menu->x;
    item->y = menu->y;
    item->name = name;
    if (listener) item->addTouchListener(std::move(listener));
    menuItems.push_back(item);
    menuItemsGroup->insert(std::clamp(place, 1, menuItemsGroup->numChildren() + 1), item);
    return item;
}

std::shared_ptr<display::ImageObject> MenuBar::itemByName(const std::string& name) const {
    if (!menuItemsGroup || menuItemsGroup->isRemoved()) return nullptr;
    for (int i = 1; i <= menuItemsGroup->numChildren(); ++i) {
        auto child = std::dynamic_pointer_cast<display::ImageObject>(menuItemsGroup->child(i));
        if (child && child->name == name) return child;
    }
    return nullptr;
}

void MenuBar::removeButton(const std::string& name) {
    auto item = itemByName(name);
    if (!item) return;
    // showMenu places items by their index in the group, so after this fold the next opening
    // closes the gap. The recorded image stays, and getImage still answers for the removed name.
    if (isExpanded) hideMenu();
    std::erase(menuItems, item);
    item->removeSelf();
}

void MenuBar::changeButtonImage(const std::string& name, const std::string& image) {
    auto item = itemByName(name);
    if (!item) return;
    item->setSheetFrame(sheet(), frameOf(image));
    shared().images[name] = image;
}

std::string MenuBar::getImage(const std::string& name) {
    auto& images = shared().images;
    auto it = images.find(name);
    return it == images.end() ? "" : it->second;
}

double MenuBar::getButtonHeight() const { return menu ? menu->contentHeight() : 0; }

void MenuBar::setHints(const std::optional<Value>& count) {
    if (!count) throw engine::Error("bad argument #1 to 'setHints' (number expected, got no value)");
    if (!count->isNumber()) {
        std::cout << "warrning: count is not number value\n";
        return;
    }
    if (hintText)
        hintText->setText(count->isInteger() ? std::to_string(count->asInt()) : count->toString());
}

void MenuBar::setLamp(const std::string& frame) {
    lamp_ = frame;
    if (menuImage && !menuImage->isRemoved()) menuImage->setSheetFrame(sheet(), frameOf(frame));
}

void MenuBar::showNotification() {
    shared().blinker = true;
    // A second call restarts the blink instead of running two timers that would both advance
    // blinkTicks_.
    engine::runtime().cancelTimer(blink_);
    blinkTicks_ = 0;
    std::weak_ptr<MenuBar> weak = weak_from_this();
    blink_ = engine::runtime().performWithDelay(
        kBlinkMs,
        [weak](const engine::TimerEvent&) {
            auto b = weak.lock();
            if (!b) return;
            // showMenu does not stop the blink itself; the next tick does, up to 500 ms after
            // opening.
            if (b->isExpanded) {
                b->stopBlink();
                return;
            }
            // Odd ticks show the lamp and even ones the timer: "menu-lamp" after 500 ms,
            // "menu-timer" after 1000 ms.
            ++b->blinkTicks_;
            b->setLamp(b->blinkTicks_ % 2 == 1 ? "menu-lamp" : "menu-timer");
        },
        0);
}

bool MenuBar::getBlinker() { return shared().blinker; }

void MenuBar::stopBlink() {
    shared().blinker = false;
    setLamp("menu-lamp");
    engine::runtime().cancelTimer(blink_);
    // Zero is what hideNotification reads as no blink running.
    blink_ = 0;
}

void MenuBar::hideNotification() {
    if (!blink_) return;  // no blink running: nothing changes
    stopBlink();
}

void MenuBar::showMenu(std::optional<double> timeMs) {
    const double t = timeMs.value_or(kFoldMs);
    isExpanded = true;
    for (int i = 1; i <= menuItemsGroup->numChildren(); ++i) {
        auto item = menuItemsGroup->child(i);
        // A fold still under way would end by setting alpha to 0, hiding the item again after it
        // is shown here.
        tr::cancel(item);
        item->alpha = 1;
        // With items 64 high, the first lands 72 below the menu image and the second 144 below.
        const double y = menu->y + (item->contentHeight() + kItemGap) * i;
        if (t <= 0) {
            item->x = menu->x;
            item->y = y;
        } else {
            tr::to(item, tr::params({{"y", y}, {"x", menu->x}}, t));
        }
    }
    KeyboardCalls::hide();
}

void MenuBar::hideMenu(std::optional<double> timeMs) {
    const double t = timeMs.value_or(kFoldMs);
    // Cleared before the items arrive, so a touch during the fold opens the menu again.
    isExpanded = false;
    for (int i = 1; i <= menuItemsGroup->numChildren(); ++i) {
        auto item = menuItemsGroup->child(i);
        tr::cancel(item);
        // Even a time of 0 runs a 1 ms transition, because the items are hidden only in
        // onComplete.
        auto p = tr::params({{"y", menu->y}}, std::max(t, 1.0));
        p.onComplete = [](const display::Ptr& o) { o->alpha = 0; };
        transitionCollapse = tr::to(item, p);
    }
}

void MenuBar::removeSelf() {
    // Runs first, while the lamp still exists to be reset, and also clears the shared flag.
    stopBlink();
    for (auto* o : {static_cast<display::DisplayObject*>(hintText.get()),
                    static_cast<display::DisplayObject*>(menuImage.get()),
                    static_cast<display::DisplayObject*>(menuItemsGroup.get()),
                    static_cast<display::DisplayObject*>(menu.get())})
        if (o && !o->isRemoved()) o->removeSelf();
}

}  // namespace View::Scanword
