/*
 * Opens message windows through one shared path and tracks them in popupList. Both public show
 * calls crop their text and go through show, which adds the window to the list and wraps the
 * caller's listener so that a "destroy" event takes it out again. removeAllPopup empties the list
 * directly.
 */
#include "View/Scanword/PopupsScanword.h"

#include <algorithm>

#include "engine/display/Screen.h"
#include "func.h"

namespace View::Scanword {

namespace display = engine::display;

std::shared_ptr<PopupMessage> PopupsScanword::show(const std::string& shown, const std::string& title,
                                                   PopupListener listener, const Options& o) {
    const auto& m = display::screen();
    PopupOptions po;
    po.parent = o.parent;
    po.title = title;
    po.imageButtonClose = "Assets/Sprites/popup-close.png";
    po.x = m.contentCenterX();
    po.y = m.contentHeight / 2;
    po.width = kWidth;
    po.height = 50;
    po.colorWindow = {0, 120 / 255.0, 191 / 255.0, 1};
    // The popup sits in this object's list, so its listener holds the object weakly to avoid a
    // cycle.
    std::weak_ptr<PopupsScanword> weak = weak_from_this();
    po.listener = [weak, listener](const PopupEvent& e) {
        // The entry goes before the caller's listener runs, so that listener already sees the list
        // without this popup.
        if (e.type == "destroy")
            if (auto self = weak.lock())
                std::erase_if(self->popupList, [&](const auto& p) { return p.get() == e.target; });
        if (listener) listener(e);
        return true;
    };
    auto popup = PopupMessage::create(shown, po);
    // Places the group's x half a width from the right edge: 220 on a screen 320 wide.
    popup->group->x = m.screenOriginX() + m.actualContentWidth() - kWidth / 2;
    popup->group->y = o.y;
    popupList.push_back(popup);
    return popup;
}

std::shared_ptr<PopupMessage> PopupsScanword::showInfoPopup(const std::string& text, PopupListener listener,
                                                            const Options& o) {
    return show(func::cropText(text, kJokeChars).value_or(""), o.title, std::move(listener), o);
}

std::shared_ptr<PopupMessage> PopupsScanword::showJokePopup(const std::string& text, PopupListener listener,
                                                            const Options& o) {
    auto popup = show(func::cropText(text, kJokeChars).value_or(""), "АНЕКДОТ", std::move(listener), o);
    popup->fullText = text;
    return popup;
}

void PopupsScanword::moveAllPopupToFront() {
    for (const auto& p : popupList)
        if (p->isAlive() && p->group && !p->group->isRemoved()) p->group->toFront();
}

void PopupsScanword::removeAllPopup() {
    // Their group goes, and with it their fades: no late "destroy" arrives, so
    // the entries go from the list here.
    auto list = std::move(popupList);
    // The loop below walks the local list, so a change to popupList during removal cannot disturb
    // it.
    popupList.clear();
    for (const auto& p : list)
        if (p->group && !p->group->isRemoved()) p->group->removeSelf();
}

}  // namespace View::Scanword
