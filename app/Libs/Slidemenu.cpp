/*
 * Runs one side menu, kept in a State that the free functions, the touch handlers and the Handle
 * methods share. newSidebar builds a container with logo, table and an invisible strip over the
 * table; addRow fills the table, and its params come back in onRowRender and onRowTouch. The strip
 * drags the container sideways or scrolls the locked table, and lets a plain tap through to the
 * rows. show and hide slide the container and add or remove the shading, while sendOutEvent
 * reports touches and the end of hiding to one listener.
 */
#include "Libs/Slidemenu.h"

#include <cmath>
#include <cstdio>

#include "Assets/Atlas/SheetDescriptor.h"
#include "Libs/DpiLib.h"
#include "Libs/FileSystem.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/display/Transition.h"
#include "engine/scene/Scene.h"
#include "engine/system/Device.h"

namespace d = engine::display;
namespace tr = engine::display::transition;
namespace w = engine::widget;
using engine::Value;

namespace Slidemenu {

namespace {

// The one menu of the app (per run).
struct State {
    Options opts;
    // Menu width. Table, strip, logo and the hidden position are computed from it, so it must be
    // final before newSidebar builds them.
    double W = 0;
    double L = 0;  // logo height on screen
    double safeTop = 0, safeLeft = 0, safeW = 0, safeH = 0;
    d::GroupPtr container, logo;
    std::shared_ptr<w::TableView> list;
    std::shared_ptr<d::RectObject> strip;
    d::Ptr backImage, background, version, avatar;
    Listener listenerOut;
    // "show", "move" during a drag, "hiding" while hide() slides, "hide" once that slide is over.
    std::string status = "hide";
    // Container x at the start of a touch; while it is empty, moves are ignored.
    std::optional<double> dragStartX;
    double scrollStart = 0;
    // Holds a drag to one axis: "" is undecided, "left" is sideways in either direction, "up" is
    // scrolling in either direction.
    std::string direction;
    // Set once a touch counts as a drag; onRowTouch then ignores the rows until the next touch
    // begins on the strip.
    bool moved = false;
    bool slideEnabled = true;
    // Weak, so the menu does not keep the caller's handle alive; once it is dropped, events carry
    // a null sidebar.
    std::weak_ptr<Handle> handle;
};
State& st() { return engine::runtime().service<State>(); }

d::ScreenMetrics& scr() { return d::screen(); }

void sendOutEvent(Event e) {
    auto& s = st();
    // Held for the whole call, so the raw pointer in the event stays valid while the listener
    // runs.
    auto h = s.handle.lock();
    e.sidebar = h.get();
    if (s.listenerOut) s.listenerOut(e);
}

d::Color colorOr(const std::optional<d::Color>& c, const d::Color& fallback) { return c ? *c : fallback; }

// An image by name: a frame of the menu's sheet when it has one, else a file.
std::shared_ptr<d::ImageObject> image(const d::GroupPtr& parent, const std::string& name,
                                      std::optional<std::pair<double, double>> size = std::nullopt) {
    const auto& o = st().opts;
    if (o.SHEET && o.INFO) {
        // A name the sheet does not know shows frame 0; it is not looked up as a file.
        int f = o.INFO->getFrameIndex(name).value_or(0);
        return size ? d::newImageFromSheet(parent, o.SHEET, f, size->first, size->second)
                    : d::newImageFromSheet(parent, o.SHEET, f);
    }
    return size ? d::newImageRect(parent, name, d::BaseDir::Resource, size->first, size->second)
                : d::newImage(parent, name);
}

Event stripEvent(const d::TouchEvent& t) {
    Event e;
    e.phase = t.phase;
    e.touch = t;
    return e;
}

// Asked at the start and on moves, so a change to this scene in the middle of a touch stops the
// drag.
bool dragAllowed() { return engine::scene::getSceneName("current") != "View.Scanword.SceneGrid"; }

// With origin 0, safeLeft 0 and W 240 this is -240: the menu is off the screen and just the extra
// width of the strip reaches onto it.
double hiddenX() { return scr().screenOriginX() + st().safeLeft - st().W; }

void removeBackgroud() {
    auto& s = st();
    if (s.background) s.background->removeSelf();
    s.background.reset();
}

void onHideComplete() {
    auto& s = st();
    s.status = "hide";
    // isContainer marks this event; no touch belongs to it.
    Event e;
    e.isContainer = true;
    sendOutEvent(e);
}

void createBackgroud() {
    auto& s = st();
    auto r = d::newRect(nullptr, scr().screenOriginX() + s.safeLeft, scr().screenOriginY() + s.safeTop, s.safeW, s.safeH);
    r->anchorX = r->anchorY = 0;
    if (!s.opts.BACKGRAUND_TRANSPARENT.empty()) r->fill = d::imagePaint(s.opts.BACKGRAUND_TRANSPARENT);
    else r->setFillColor(s.opts.COLOR_BACKGROUND_SHADING);
    // Weak, because the rectangle owns this listener and a strong pointer to itself would keep it
    // alive for ever.
    std::weak_ptr<d::RectObject> weak = r;
    r->addTouchListener([weak](const d::TouchEvent& e) {
        if (e.phase == "began") {
            // With the focus set, the release arrives here even if the finger has left the
            // rectangle.
            if (auto self = weak.lock()) d::touch::setFocus(self, e.id);
        } else if (e.phase == "ended") {
            // The focus is given back before hide() removes this rectangle.
            d::touch::setFocus(nullptr, e.id);
            hide();
        }
        // Answers true in all phases, so the screen under the shading does not get the touch.
        return true;
    });
    s.background = r;
}

bool onTouchConteiner(const d::TouchEvent& e) {
    auto& s = st();
    if (!s.container) return false;
    s.container->toFront();
    const double threshold = DpiLib::dpi(24);
    if (e.phase == "began") {
        if (!dragAllowed()) return false;
        s.dragStartX = s.container->x;
        s.status = "show";
        sendOutEvent(stripEvent(e));
        s.scrollStart = s.list ? s.list->getContentPosition().second : 0;
        s.direction = "";
        s.moved = false;
        // Nothing is decided yet: false lets the press go on to the row under the strip.
        return false;
    }
    if (e.phase == "moved") {
        // A move without a recorded start (a touch begun where dragging was off) is no drag.
        if (!dragAllowed() || !s.dragStartX) return false;
        bool took = false;
        // The edge band is narrower than the drag threshold: keep a sideways
        // finger from the first move on, or it leaves the band before a drag can start.
        if (s.direction.empty() && std::fabs(e.x - e.xStart) >= std::fabs(e.y - e.yStart) &&
            d::touch::focus(e.id) != s.strip.get()) {
            d::touch::setFocus(s.strip, e.id);
            took = true;
        }
        if (s.direction != "up") {
            // With origin 0, an open menu at 0 and a finger 30 to the left give -30; a hidden one
            // at -240 and a finger 100 to the right give -140. A result at or beyond the origin is
            // refused below, so the menu cannot be pulled past its open place. Once the direction
            // is "left", the threshold no longer counts.
            double nx = *s.dragStartX + (e.x - e.xStart);
            if (nx < scr().screenOriginX() && (std::fabs(e.x - e.xStart) > threshold || s.direction == "left")) {
                d::touch::setFocus(s.strip, e.id);
                s.container->x = nx;
                s.direction = "left";
                s.moved = true;
                took = true;
            }
        }
        if (s.direction != "left" && s.list) {
            double dy = e.y - e.yStart;
            if (std::fabs(dy) > threshold || s.direction == "up") {
                s.moved = true;
                double current = s.list->getContentPosition().second;
                // The list's y is 0 at the top and negative further down. From -50 a pull of 30
                // scrolls to -20; a pull of 60 would give 10, above the top, and does nothing.
                if (s.scrollStart + dy >= 0 && dy >= 0) {
                } else if (current + s.list->getNumRows() * kRowHeight <= scr().actualContentHeight() - s.L && dy <= 0) {
                } else {
                    d::touch::setFocus(s.strip, e.id);
                    w::ScrollToOptions so;
                    so.y = s.scrollStart + dy;
                    so.time = 0;
                    s.list->scrollToPosition(so);
                    s.direction = "up";
                    took = true;
                }
            }
        }
        s.status = "move";
        sendOutEvent(stripEvent(e));
        return took;
    }
    if (e.phase == "ended" || e.phase == "cancelled") {
        // Released even without a recorded start, so that the strip does not hold on to a finished
        // touch.
        d::touch::setFocus(nullptr, e.id);
        // The end of a touch goes out on every screen, also where dragging is off and
        // its start was withheld: listeners waiting for a release must hear it.
        if (s.dragStartX) {
            s.dragStartX.reset();
            // Half the width decides: with W 240, a menu left at -130 closes and one left at -110
            // opens.
            if (s.container->x < -s.W / 2) hide();
            else show();
            s.status = "show";
        }
        sendOutEvent(stripEvent(e));
        return false;
    }
    return false;
}

bool onRowTouch(const w::RowTouchEvent& e) {
    auto& s = st();
    if (s.moved) return false;
    // Row phases get the names of touch phases, so the listener can treat both alike. A phase
    // outside these three is taken without an event.
    std::string phase = e.phase == "press" ? "began" : e.phase == "release" ? "ended" : e.phase == "cancelled" ? "cancelled" : "";
    if (phase.empty()) return true;
    s.status = "show";
    Event ev;
    ev.phase = phase;
    ev.touch.phase = phase;
    ev.touch.x = e.x;
    ev.touch.y = e.y;
    ev.touch.xStart = e.xStart;
    ev.touch.yStart = e.yStart;
    ev.touch.id = e.id;
    ev.touch.target = e.target;
    ev.row = e.target;
    if (e.target) ev.params = e.target->params;
    sendOutEvent(ev);
    return true;
}

// Draws from back to front: background, border, icon, label. The keys are those addRow wrote, and
// an empty background or image name leaves that part out.
void onRowRender(const w::RowRenderEvent& e) {
    auto& s = st();
    w::TableRow& row = *e.row;
    const Value& p = *e.params;
    auto g = std::static_pointer_cast<d::Group>(row.ptr());
    double h = row.rowHeight;
    std::string bg = p.get("background").asText();
    if (!bg.empty()) {
        auto b = image(g, bg, std::pair{s.W, h});
        b->anchorX = b->anchorY = 0;
    }
    if (!s.opts.SLIDEMENU_BORDER.empty()) {
        auto b = image(g, s.opts.SLIDEMENU_BORDER, std::pair{s.W, 4.0});
        b->x = s.W / 2;
        b->y = h;
    }
    double cy = h / 2 + p.get("offset_y").asNumber(0);
    std::string icon = p.get("image").asText();
    if (!icon.empty()) {
        auto ic = image(g, icon, std::pair{h / 2, h / 2});
        ic->x = 20;
        ic->y = cy;
    }
    d::TextOptions to;
    to.text = p.get("label").asText();
    to.font = p.get("font").asText(d::kSystemFont);
    to.fontSize = s.opts.TEXT_SIZE;
    to.width = s.W - kLabelInset;
    to.align = p.get("align").asText("left");
    auto t = d::newText(g, to);
    t->anchorX = 0;
    t->x = kLabelInset + p.get("offset_x").asNumber(0);
    t->y = cy;
    const auto& fc = p.get("fontColor").asArray();
    // Fewer than three components leave the text its default colour; a missing fourth means
    // opaque.
    if (fc.size() >= 3) t->setFillColor(fc[0].asNumber(), fc[1].asNumber(), fc[2].asNumber(), fc.size() > 3 ? fc[3].asNumber() : 1);
}

Value colorValue(const d::Color& c) { return Value::array({c.r, c.g, c.b, c.a}); }

}  // namespace

std::shared_ptr<Handle> newSidebar(Listener listener, const Options& o) {
    auto& s = st();
    // A second menu replaces the first on the display.
    if (s.container) s.container->removeSelf();
    removeBackgroud();
    // Comes after the removals above, since it drops the pointers they need. It also puts the
    // listener, status and slideEnabled back to their defaults.
    s = State{};
    s.opts = o;
    auto& m = scr();
    s.safeTop = m.safeTop;
    s.safeLeft = m.safeLeft;
    s.safeW = m.safeActualContentWidth();
    s.safeH = m.safeActualContentHeight();
    // Two thirds of the safe width times the ratio: 360 * 4 / 6 * 1 = 240. setSidebarWidth may
    // widen this for maxText.
    s.W = s.safeW * 4 / 6 * o.SLIDEBAR_RATIO;
    if (!o.maxText.empty()) setSidebarWidth(o.maxText);
    s.listenerOut = std::move(listener);
    s.container = d::newGroup();

    if (!o.logoFileName.empty() || o.logoObject || !o.logoFileNameImage.empty()) {
        s.logo = d::newGroup(s.container);
        auto back = d::newRect(s.logo, 0, 0, s.W, o.IMAGE_HEIGHT);
        back->anchorX = back->anchorY = 0;
        back->setFillColor(o.COLOR_BACKGROUND);
        // The caller's object wins over a file name; the picture behind the logo is drawn just for
        // a logo loaded by name.
        d::Ptr logo = o.logoObject;
        if (!logo && !o.logoFileName.empty()) {
            if (!o.logoFileNameImage.empty()) {
                auto bi = image(s.logo, o.logoFileNameImage, std::pair{s.W, o.IMAGE_HEIGHT});
                bi->anchorX = bi->anchorY = 0;
            }
            logo = image(s.logo, o.logoFileName);
        }
        if (logo) {
            s.logo->insert(logo);
            // Fits the logo to the menu's width and keeps its proportions: 480 by 300 with W 240
            // and SCALA_W 1 gives k 0.5 and L 150. L is read after scaling, as the list starts at
            // that height. A logo without width keeps scale 1.
            double k = logo->width() > 0 ? s.W / logo->width() * o.SCALA_W : 1;
            logo->xScale = logo->yScale = k;
            logo->anchorX = logo->anchorY = 0;
            logo->x = logo->y = 0;
            s.L = logo->contentHeight();
        }
        // The rectangle was made before the logo's height was known; without a logo L is 0 and the
        // height becomes 1.
        back->setHeight(std::max(s.L, 1.0));
        auto avatar = d::newCircle(s.logo, s.W - kAvatarRadius, o.IMAGE_HEIGHT - kAvatarRadius, kAvatarRadius);
        avatar->setFillColor(1, 1, 1, 0);
        s.avatar = avatar;
    }

    double listTop = s.logo ? s.L : o.TEXT_OFFSET_Y;
    if (!o.BACKGRAUND_IMAGE.empty()) {
        s.backImage = d::newImageRect(s.container, o.BACKGRAUND_IMAGE, d::BaseDir::Resource, s.W, s.safeH);
        s.backImage->anchorX = s.backImage->anchorY = 0;
        s.backImage->toBack();
    }
    w::TableViewOptions tv;
    tv.at.left = 0;
    tv.at.top = listTop;
    tv.width = s.W;
    tv.height = s.safeH;
    tv.backgroundColor = colorOr(o.COLOR_BACKGROUND_LIST, o.COLOR_BACKGROUND);
    // The table does not scroll by itself; onTouchConteiner moves it with scrollToPosition, so one
    // handler chooses between sliding and scrolling.
    tv.isLocked = true;
    tv.isBounceEnabled = false;
    tv.hideScrollBar = true;
    tv.noLines = false;
    tv.onRowRender = onRowRender;
    tv.onRowTouch = onRowTouch;
    s.list = w::newTableView(s.container, tv);

    // The part beyond W stays at the screen's edge while the menu is hidden and catches the pull
    // that opens it.
    double stripW = s.W + SIDEBAR_W_FOR_START_MOVE;
    s.strip = d::newRect(s.container, 0, listTop, stripW, listTop + s.safeH);
    s.strip->anchorX = s.strip->anchorY = 0;
    s.strip->isVisible = false;
    // Needed because the strip is invisible and must still receive touches.
    s.strip->isHitTestable = true;
    s.strip->addTouchListener([](const d::TouchEvent& e) { return st().slideEnabled ? onTouchConteiner(e) : false; });

    s.container->x = hiddenX();
    s.container->y = o.top + m.screenOriginY() + s.safeTop;

    if (o.VERSION_ENABLE) {
        d::TextOptions to;
        to.text = "v." + engine::system::device().appVersionString;
        auto t = d::newText(s.container, to);
        t->setFillColor(o.VERSION_COLOR);
        t->anchorX = t->anchorY = 0.5;
        const std::string& pos = o.VERSION_POSITION;
        size_t at = 0;
        // Cuts the position into words at characters other than a to z. "bottom right" gives
        // "bottom" with e at 6, then at becomes 7 and "right" runs to the end. Unknown words, and
        // the empty ones between two separators, change nothing.
        while (at < pos.size()) {
            size_t e = pos.find_first_not_of("abcdefghijklmnopqrstuvwxyz", at);
            std::string word = pos.substr(at, e == std::string::npos ? std::string::npos : e - at);
            if (word == "left") { t->anchorX = 0; t->x = 0; }
            else if (word == "right") { t->anchorX = 1; t->x = s.W; }
            else if (word == "top") { t->anchorY = 0; t->y = 0; }
            else if (word == "bottom") { t->anchorY = 1; t->y = m.actualContentHeight(); }
            if (e == std::string::npos) break;
            at = e + 1;
        }
        s.version = t;
    }
    auto h = std::make_shared<Handle>();
    s.handle = h;
    return h;
}

void addRow(const std::optional<std::string>& img, const std::string& label, RowOptions& o) {
    auto& s = st();
    if (!s.list) return;
    // Defaults are written into the caller's object, so options used again for a second row keep
    // the values filled in for the first.
    if (!o.rowHeight) o.rowHeight = kRowHeight;
    if (!o.rowColor) o.rowColor = s.opts.COLOR_ROW;
    if (!o.color_over) o.color_over = s.opts.COLOR_ROW;
    if (!o.lineColor) o.lineColor = s.opts.COLOR_SEPARATOR_HIDE;
    if (!o.fontColor) o.fontColor = s.opts.COLOR_TEXT_DEFAULT;
    if (!o.backgraund) o.backgraund = s.opts.SLIDEMENU_BUTTON;
    w::RowOptions r;
    r.rowHeight = *o.rowHeight;
    r.rowColorDefault = *o.rowColor;
    r.rowColorOver = *o.color_over;
    r.lineColor = *o.lineColor;
    // onRowRender reads these keys and the listener gets them as params, so a renamed key must
    // change there too.
    r.params = Value::object({{"label", label},
                              {"image", img ? Value(*img) : Value()},
                              {"background", *o.backgraund},
                              {"offset_y", o.offset_y},
                              {"font", o.font},
                              {"align", o.align},
                              {"offset_x", o.offset_x},
                              {"fontColor", colorValue(*o.fontColor)}});
    s.list->insertRow(r);
}

void show() {
    auto& s = st();
    if (!s.container) return;
    // A shading already up is kept, as show() also runs at the end of a drag on an open menu.
    if (!s.background) createBackgroud();
    s.background->toFront();
    // A hide still sliding would pull x the other way.
    tr::cancel(s.container);
    tr::to(s.container, tr::params({{"x", scr().screenOriginX()}}));
    s.container->toFront();
    // The last one raised lies on top: the strip stays over the list, and the logo and version
    // over the strip.
    for (const d::Ptr& part : {s.backImage, d::Ptr(s.list), d::Ptr(s.strip), d::Ptr(s.logo), s.version})
        if (part) part->toFront();
    s.status = "show";
}

void hide() {
    auto& s = st();
    if (!s.container) return;
    tr::cancel(s.container);
    auto p = tr::params({{"x", scr().screenOriginX() - s.W}});
    p.onComplete = [](const d::Ptr&) { onHideComplete(); };
    tr::to(s.container, p);
    // The shading goes at once, while the container is still sliding; the listener hears of the
    // end from onHideComplete.
    removeBackgroud();
    s.status = "hiding";
}

void onHide() {
    auto& s = st();
    if (!s.container) return;
    tr::cancel(s.container);
    // Jumps to the hidden place without a slide; status stays as it was and no event goes out.
    s.container->x = hiddenX();
}

std::string getStatus() { return st().status; }
void setIsSlideMenu(bool on) { st().slideEnabled = on; }
void setListener(Listener fn) { st().listenerOut = std::move(fn); }

void setAvatar(const std::string& fileName, std::optional<engine::system::BaseDir> dir) {
    auto& s = st();
    // The avatar circle exists only if newSidebar built the logo group; without it the call ends
    // here, as for a missing file.
    if (fileName.empty() || !dir || !Libs::FileSystem::fileIsExists(fileName, *dir) || !s.avatar) {
        std::printf("Avatar not exist\n");
        return;
    }
    s.avatar->fill = d::imagePaint(fileName, *dir);
    s.avatar->fill.color = {1, 1, 1, 0};
}

void destroy() {
    auto& s = st();
    // Lets go of the pointers but leaves the container in place, which the next newSidebar
    // removes. addRow does nothing from here on, since it needs the list.
    s.list.reset();
    s.strip.reset();
    s.background.reset();
    s.backImage.reset();
}

void setSidebarWidth(const std::string& text) {
    auto& s = st();
    d::TextOptions to;
    to.text = text;
    to.fontSize = 18;
    d::TextObject probe(to);
    double tw = probe.textWidth();
    // Widens but does not narrow: with W 240, a text of 200 needs 280 and sets 295, while one of
    // 150 needs 230 and changes nothing. Parts already built keep their old width.
    if (tw + 80 > s.W) s.W = tw + 95;
}

double width() { return st().W; }
d::GroupPtr container() { return st().container; }
d::Ptr shading() { return st().background; }
d::Ptr touchRect() { return st().strip; }
std::shared_ptr<w::TableView> tableView() { return st().list; }
double logoHeight() { return st().L; }

// The handle's methods act on the shared State, so a handle from a replaced menu drives the new
// one.
void Handle::show() { Slidemenu::show(); }
void Handle::hide() { Slidemenu::hide(); }
void Handle::onHide() { Slidemenu::onHide(); }
void Handle::setIsSlideMenu(bool on) { Slidemenu::setIsSlideMenu(on); }
void Handle::destroy() { Slidemenu::destroy(); }
std::string Handle::getStatus() const { return Slidemenu::getStatus(); }

}  // namespace Slidemenu
