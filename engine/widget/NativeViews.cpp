/*
 * Draws the alert dialog, the full-screen ad and the text field with Cairo and Pango, and handles
 * touches on the first two. AlertView and AdView hold no copy of what they show: drawing, hit
 * tests and touches each ask the native and ad modules for the current alert or ad, so both views
 * stay on the stage and are inert while there is nothing to show. Drawing and touch handling share
 * alertLayout and closeBox, which keeps what is seen and what is tapped in the same place.
 * installNativeViews must run for each runtime to connect all this.
 */
#include "engine/widget/NativeViews.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <typeindex>

#include <pango/pangocairo.h>

#include "engine/core/Runtime.h"
#include "engine/display/Canvas.h"
#include "engine/display/Fonts.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/native/TextField.h"
#include "engine/render/Renderer.h"
#include "engine/sdk/Ads.h"

namespace engine::widget {

using namespace engine::display;

namespace {

// Sizes are in content units; the padding on both sides leaves 270 - 36 = 234 for the title and
// message.
constexpr double kAlertWidth = 270;
constexpr double kAlertPad = 18;
constexpr double kButtonHeight = 44;
const Color kButtonText{0, 0.48, 1, 1};

// Pango layouts are reference-counted GObjects, so they are released with g_object_unref and not
// with delete.
struct LayoutDeleter {
    void operator()(PangoLayout* l) const { g_object_unref(l); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, LayoutDeleter>;

// A width of 0 or less leaves the line length unlimited, and then wrap has no effect. The caller
// owns the returned layout.
LayoutPtr makeLayout(const std::string& text, const std::string& font, double size, double width,
                     PangoAlignment align, bool wrap = true) {
    LayoutPtr l(pango_layout_new(layoutContext()));
    PangoFontDescription* fd = fontDescription(font, size);
    pango_layout_set_font_description(l.get(), fd);
    // The layout keeps its own copy of the description, so this one must be freed here.
    pango_font_description_free(fd);
    if (width > 0) {
        // Pango measures in units of 1/PANGO_SCALE, so widths are multiplied on the way in and
        // sizes divided on the way out.
        pango_layout_set_width(l.get(), static_cast<int>(width * PANGO_SCALE));
        if (wrap) pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
        else pango_layout_set_ellipsize(l.get(), PANGO_ELLIPSIZE_END);  // one line, cut with an ellipsis
    }
    pango_layout_set_alignment(l.get(), align);
    pango_layout_set_text(l.get(), text.c_str(), -1);
    return l;
}

double layoutHeight(PangoLayout* l) {
    int w = 0, h = 0;
    pango_layout_get_size(l, &w, &h);
    return static_cast<double>(h) / PANGO_SCALE;
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void roundedRect(cairo_t* cr, const Rect& r, double rad) {
    // The radius is limited to half the shorter side, or the corner arcs would overlap: a 40 by 10
    // box asked for 12 gets 5.
    rad = std::min({rad, r.width() / 2, r.height() / 2});
    // A new sub-path stops Cairo from joining the first arc to wherever the current point was
    // left. The arcs then run clockwise from the top right, and Cairo adds the straight sides
    // between them.
    cairo_new_sub_path(cr);
    cairo_arc(cr, r.xMax - rad, r.yMin + rad, rad, -M_PI / 2, 0);
    cairo_arc(cr, r.xMax - rad, r.yMax - rad, rad, 0, M_PI / 2);
    cairo_arc(cr, r.xMin + rad, r.yMax - rad, rad, M_PI / 2, M_PI);
    cairo_arc(cr, r.xMin + rad, r.yMin + rad, rad, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

// Draws a layout centred vertically in r (its width already set to r's).
void showIn(cairo_t* cr, PangoLayout* l, const Rect& r, const Color& c) {
    double h = layoutHeight(l);
    setColor(cr, c);
    cairo_move_to(cr, r.xMin, r.yMin + (r.height() - h) / 2);
    pango_cairo_show_layout(cr, l);
}

// The whole visible screen in content coordinates. The origin can differ from 0 when the screen
// shows more than the content area.
Rect screenRect() {
    const auto& s = screen();
    return {s.screenOriginX(), s.screenOriginY(), s.screenOriginX() + s.actualContentWidth(),
            s.screenOriginY() + s.actualContentHeight()};
}

// Returns the button's number counted from 1, with 0 for none. On an edge shared by two buttons
// the earlier one wins.
int buttonAt(const AlertLayout& lay, double x, double y) {
    for (size_t i = 0; i < lay.buttons.size(); ++i)
        if (lay.buttons[i].contains(x, y)) return static_cast<int>(i) + 1;
    return 0;
}

const sdk::AdNetwork::ShownAd* shownAd() {
    // The order matches closeShownAd, so the ad that is drawn is also the one closed first.
    if (auto* a = sdk::appodeal().currentAd()) return a;
    return sdk::admob().currentAd();
}

// The second network is asked only when the first had nothing to close, so one call closes at most
// one ad.
bool closeShownAd() { return sdk::appodeal().closeAd() || sdk::admob().closeAd(); }

void drawAlert(cairo_t* cr, const DisplayObject& obj) {
    const native::Alert* a = native::topAlert();
    if (!a) return;
    auto& view = static_cast<const AlertView&>(obj);
    // The layout is worked out afresh on each draw, so a new top alert or a changed screen needs
    // no notification here.
    AlertLayout lay = alertLayout(*a);
    Rect scr = screenRect();
    cairo_rectangle(cr, scr.xMin, scr.yMin, scr.width(), scr.height());
    cairo_set_source_rgba(cr, 0, 0, 0, 0.45);
    cairo_fill(cr);
    roundedRect(cr, lay.box, 12);
    cairo_set_source_rgba(cr, 0.97, 0.97, 0.97, 1);
    cairo_fill(cr);
    const double tw = lay.title.width();
    if (!a->title.empty())
        showIn(cr, makeLayout(a->title, kSystemFontBold, 17, tw, PANGO_ALIGN_CENTER).get(), lay.title, {0, 0, 0, 1});
    if (!a->message.empty())
        showIn(cr, makeLayout(a->message, kSystemFont, 14, tw, PANGO_ALIGN_CENTER).get(), lay.message,
               {0.1, 0.1, 0.1, 1});
    cairo_set_line_width(cr, 0.5);
    for (size_t i = 0; i < lay.buttons.size(); ++i) {
        const Rect& b = lay.buttons[i];
        if (view.pressedButton() == static_cast<int>(i) + 1) {
            // The pressed button is a plain rectangle, so it is clipped to the rounded box to keep
            // it from spilling over the corners. The save and restore pair limits the clip to this
            // fill.
            cairo_save(cr);
            roundedRect(cr, lay.box, 12);
            cairo_clip(cr);
            cairo_rectangle(cr, b.xMin, b.yMin, b.width(), b.height());
            cairo_set_source_rgba(cr, 0.85, 0.85, 0.85, 1);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        cairo_set_source_rgba(cr, 0.7, 0.7, 0.72, 1);
        cairo_move_to(cr, b.xMin, b.yMin);
        cairo_line_to(cr, b.xMax, b.yMin);
        // Buttons side by side also need a vertical line between them; the first has no neighbour
        // on its left.
        if (!lay.stacked && i > 0) {
            cairo_move_to(cr, b.xMin, b.yMin);
            cairo_line_to(cr, b.xMin, b.yMax);
        }
        cairo_stroke(cr);
        // The last button is the preferred one, in bold.
        bool bold = i + 1 == lay.buttons.size() && lay.buttons.size() > 1;
        // Button captions are not wrapped, so one wider than its button is cut with an ellipsis.
        showIn(cr, makeLayout(a->buttons[i], bold ? kSystemFontBold : kSystemFont, 17, b.width(),
                              PANGO_ALIGN_CENTER, false)
                       .get(),
               b, kButtonText);
    }
}

void drawAd(cairo_t* cr, const DisplayObject&) {
    const auto* ad = shownAd();
    if (!ad) return;
    Rect scr = screenRect();
    cairo_rectangle(cr, scr.xMin, scr.yMin, scr.width(), scr.height());
    cairo_pattern_t* g = cairo_pattern_create_linear(0, scr.yMin, 0, scr.yMax);
    cairo_pattern_add_color_stop_rgb(g, 0, 0.12, 0.14, 0.32);
    cairo_pattern_add_color_stop_rgb(g, 1, 0.02, 0.02, 0.06);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    // The context holds its own reference to the gradient, so only the one created here is
    // dropped.
    cairo_pattern_destroy(g);
    const auto& s = screen();
    double cx = s.contentCenterX(), cy = s.contentCenterY();
    Rect head{cx - 140, cy - 80, cx + 140, cy - 40};
    showIn(cr, makeLayout("advert", kSystemFontBold, 30, head.width(), PANGO_ALIGN_CENTER).get(), head,
           {1, 1, 1, 1});
    Rect kind{cx - 140, cy - 40, cx + 140, cy - 15};
    showIn(cr, makeLayout(ad->adType, kSystemFont, 14, kind.width(), PANGO_ALIGN_CENTER).get(), kind,
           {0.75, 0.78, 0.9, 1});
    // The countdown in a ring.
    cairo_arc(cr, cx, cy + 40, 30, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Rect num{cx - 30, cy + 10, cx + 30, cy + 70};
    showIn(cr, makeLayout(std::to_string(ad->secondsLeft), kSystemFontBold, 26, num.width(), PANGO_ALIGN_CENTER).get(),
           num, {1, 1, 1, 1});
    Rect c = AdView::closeBox();
    cairo_arc(cr, (c.xMin + c.xMax) / 2, (c.yMin + c.yMax) / 2, c.width() / 2, 0, 2 * M_PI);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
    cairo_fill(cr);
    // The cross is inset by 30 percent on each side: in the 30-unit close box that is 9, leaving
    // strokes that span the middle 12.
    double m = c.width() * 0.3;
    cairo_move_to(cr, c.xMin + m, c.yMin + m);
    cairo_line_to(cr, c.xMax - m, c.yMax - m);
    cairo_move_to(cr, c.xMax - m, c.yMin + m);
    cairo_line_to(cr, c.xMin + m, c.yMax - m);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Paints the frame, then the text or placeholder clipped to the padded inside, and last the caret
// if the field has focus.
void drawTextField(cairo_t* cr, const DisplayObject& obj) {
    auto& f = static_cast<const native::TextField&>(obj);
    Rect lb = f.localBounds();
    roundedRect(cr, lb, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, 1);
    // The preserving fill keeps the path, so the stroke below can outline the same shape.
    cairo_fill_preserve(cr);
    bool focused = f.hasFocus();
    if (focused) cairo_set_source_rgba(cr, 0.2, 0.5, 1, 1);
    else cairo_set_source_rgba(cr, 0.6, 0.6, 0.6, 1);
    cairo_set_line_width(cr, focused ? 1.5 : 1);
    cairo_stroke(cr);
    const double pad = 4;
    Rect inner{lb.xMin + pad, lb.yMin + pad, lb.xMax - pad, lb.yMax - pad};
    // A field no more than 8 units wide or high has no room left inside the padding; only its
    // frame is drawn.
    if (inner.empty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, inner.xMin, inner.yMin, inner.width(), inner.height());
    cairo_clip(cr);
    bool placeholder = f.text.empty();
    std::string shown = placeholder ? f.placeholder : f.text;
    if (!placeholder && f.isSecure) {
        std::string dots;
        // In UTF-8 every byte after a character's first has the form 10xxxxxx. Skipping those
        // gives one bullet per character, so a two-byte letter such as é shows one and not two.
        for (unsigned char ch : f.text)
            if ((ch & 0xC0) != 0x80) dots += "\u2022";
        shown = dots;
    }
    double size = f.size > 0 ? f.size : 14;
    std::string font = f.font.empty() ? kSystemFont : f.font;
    PangoAlignment al = f.align == "center" ? PANGO_ALIGN_CENTER : f.align == "right" ? PANGO_ALIGN_RIGHT
                                                                                       : PANGO_ALIGN_LEFT;
    // A one-line field passes a width of 0 so that makeLayout sets no ellipsis at the end; its
    // width is set separately below.
    auto l = makeLayout(shown, font, size, f.isMultiline() ? inner.width() : 0, al, f.isMultiline());
    // A one-line field keeps its text on one line; alignment needs a width.
    if (!f.isMultiline()) {
        pango_layout_set_width(l.get(), static_cast<int>(inner.width() * PANGO_SCALE));
        // A long entry shows its end, where the typing goes on.
        if (!placeholder) pango_layout_set_ellipsize(l.get(), PANGO_ELLIPSIZE_START);
    }
    double h = layoutHeight(l.get());
    // Multi-line text starts at the top, while a single line is centred vertically.
    double ty = f.isMultiline() ? inner.yMin : inner.yMin + (inner.height() - h) / 2;
    Color c = placeholder ? Color{0.6, 0.6, 0.6, 1} : f.textColor;
    setColor(cr, c);
    cairo_move_to(cr, inner.xMin, ty);
    pango_cairo_show_layout(cr, l.get());
    if (focused) {
        // The caret after the last character.
        PangoRectangle strong;
        // Pango takes the caret position as a byte index into the layout's own text, so the length
        // is read back from the layout. For a secure field that text is the bullets and not the
        // entry.
        int idx = placeholder ? 0 : static_cast<int>(pango_layout_get_text(l.get()) ? strlen(pango_layout_get_text(l.get())) : 0);
        pango_layout_get_cursor_pos(l.get(), idx, &strong, nullptr);
        double cx = inner.xMin + static_cast<double>(strong.x) / PANGO_SCALE;
        double cy = ty + static_cast<double>(strong.y) / PANGO_SCALE;
        cairo_move_to(cr, cx + 0.5, cy);
        cairo_line_to(cr, cx + 0.5, cy + static_cast<double>(strong.height) / PANGO_SCALE);
        cairo_set_source_rgba(cr, 0.2, 0.5, 1, 1);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Per-runtime: the views put on this runtime's stage.
struct Installed {
    // The alert and ad views are shared with the stage, so they stay alive here even if they are
    // removed from the root.
    std::shared_ptr<AlertView> alert;
    std::shared_ptr<AdView> ad;
    // Nonzero once the frame callback is registered, which keeps a second installation on the same
    // runtime from adding another.
    int phase = 0;
};

void keepOnTop(Installed& in) {
    auto& root = stage().root;
    const auto& kids = root->children();
    size_t n = kids.size();
    // The size check comes first because n is unsigned, and n - 2 would wrap round on a shorter
    // list. The wanted order is the ad next to last and the alert last, so a dialog can cover an
    // ad.
    bool ok = n >= 2 && kids[n - 1] == in.alert && kids[n - 2] == in.ad;
    if (ok) return;
    // A view that was taken off the root is put back before it is reordered.
    if (in.ad->parent() != root.get()) root->insert(in.ad);
    if (in.alert->parent() != root.get()) root->insert(in.alert);
    // The alert is moved second, so it ends up above the ad.
    in.ad->toFront();
    in.alert->toFront();
}

}  // namespace

// Works out every rectangle from the alert's text and the current screen, centred on the content.
// With a title 20 high, no message and two buttons, the text part is 18 + 20 + 18 = 56 and the box
// 56 + 44 = 100 high.
AlertLayout alertLayout(const native::Alert& a) {
    AlertLayout lay;
    const auto& s = screen();
    const double inner = kAlertWidth - 2 * kAlertPad;
    double th = a.title.empty() ? 0 : layoutHeight(makeLayout(a.title, kSystemFontBold, 17, inner, PANGO_ALIGN_CENTER).get());
    double mh = a.message.empty() ? 0 : layoutHeight(makeLayout(a.message, kSystemFont, 14, inner, PANGO_ALIGN_CENTER).get());
    // A long message is cut to what fits on the screen.
    mh = std::min(mh, s.actualContentHeight() * 0.6);
    const size_t nb = a.buttons.size();
    // Up to two buttons share one row, each 135 wide when there are two; three or more are stacked
    // at full width, so three add 132 to the height.
    lay.stacked = nb > 2;
    double buttonsH = lay.stacked ? kButtonHeight * nb : (nb ? kButtonHeight : 0);
    double textH = kAlertPad + th + (th > 0 && mh > 0 ? 6 : 0) + mh + kAlertPad;
    double h = textH + buttonsH;
    double x0 = s.contentCenterX() - kAlertWidth / 2, y0 = s.contentCenterY() - h / 2;
    lay.box = {x0, y0, x0 + kAlertWidth, y0 + h};
    lay.title = {x0 + kAlertPad, y0 + kAlertPad, x0 + kAlertWidth - kAlertPad, y0 + kAlertPad + th};
    // This gap must match the one counted in textH, or the message would no longer end one padding
    // above the buttons.
    double my = lay.title.yMax + (th > 0 && mh > 0 ? 6 : 0);
    lay.message = {x0 + kAlertPad, my, x0 + kAlertWidth - kAlertPad, my + mh};
    double by = y0 + textH;
    for (size_t i = 0; i < nb; ++i) {
        if (lay.stacked) {
            lay.buttons.push_back({x0, by + i * kButtonHeight, x0 + kAlertWidth, by + (i + 1) * kButtonHeight});
        } else {
            // The division is safe from zero because the loop body runs only when there is at
            // least one button.
            double bw = kAlertWidth / nb;
            lay.buttons.push_back({x0 + i * bw, by, x0 + (i + 1) * bw, by + kButtonHeight});
        }
    }
    return lay;
}

// The position is ignored on purpose: while an alert is up it claims touches everywhere, so
// nothing beneath it reacts, and without one they pass through.
bool AlertView::hitTest(double, double) const { return native::topAlert() != nullptr; }

// A button is answered only when the finger goes down and comes up on the same button of the same
// alert. The alert's id is remembered because another alert can take its place while the finger is
// down, with a button under the same point.
bool AlertView::onTouch(const TouchEvent& e) {
    const native::Alert* a = native::topAlert();
    if (!a) {
        pressed_ = 0;
        return false;
    }
    AlertLayout lay = alertLayout(*a);
    int at = buttonAt(lay, e.x, e.y);
    if (e.phase == "began") {
        // A press beside the buttons stores 0, which can never answer the alert.
        pressed_ = at;
        pressedAlert_ = a->id;
        touch::setFocus(this, e.id);
    } else if (e.phase == "moved") {
        // The highlight follows the finger on and off the button it went down on.
        if (pressedAlert_ != a->id) pressed_ = 0;
    } else {
        // The press is copied to locals and cleared, and the focus released, before the alert is
        // answered. Whatever the answer sets off, such as another alert, then starts without
        // leftovers from this touch.
        int target = pressed_;
        native::AlertId id = pressedAlert_;
        pressed_ = 0;
        pressedAlert_ = 0;
        touch::setFocus(nullptr, e.id);
        // A cancelled touch only clears the press and answers nothing.
        if (e.phase == "ended" && target > 0 && at == target && id == a->id) native::answerAlert(id, target);
    }
    return true;
}

bool AdView::hitTest(double, double) const { return shownAd() != nullptr; }

// A 30 by 30 box set 10 in from the safe area's top right corner. With the origin at 0, a width of
// 320, no right inset and a top inset of 20 it covers x 280 to 310 and y 30 to 60.
Rect AdView::closeBox() {
    const auto& s = screen();
    double right = s.screenOriginX() + s.actualContentWidth() - s.safeRight - 10;
    double top = s.screenOriginY() + s.safeTop + 10;
    return {right - 30, top, right, top + 30};
}

void installNativeViews() {
    // Drawers and signatures are registered by type once per process, while the views further down
    // are made for each runtime.
    static bool drawersDone = false;
    if (!drawersDone) {
        drawersDone = true;
        render::registerDrawer<AlertView>(drawAlert);
        render::registerDrawer<AdView>(drawAd);
        render::registerDrawer<native::TextField>(drawTextField);
        // What each drawer reads, so a window that draws only on change redraws them.
        auto mix = [](uint64_t h, const std::string& v) { return (h * 1099511628211ull) ^ std::hash<std::string>{}(v); };
        display::registerDrawSignature(std::type_index(typeid(AlertView)), [mix](const DisplayObject&) {
            const native::Alert* a = native::topAlert();
            // With no alert the signature is 0, so both showing and closing one change it.
            return a ? mix(a->id, a->title + '\n' + a->message) : 0;
        });
        display::registerDrawSignature(std::type_index(typeid(AdView)), [mix](const DisplayObject&) {
            const auto* ad = shownAd();
            // The seconds are part of the signature, so each tick of the countdown leads to a
            // redraw.
            return ad ? mix(static_cast<uint64_t>(ad->secondsLeft) + 1, ad->adType) : 0;
        });
        display::registerDrawSignature(std::type_index(typeid(native::TextField)), [mix](const DisplayObject& o) {
            auto& f = static_cast<const native::TextField&>(o);
            // Focus is included because it changes the frame and adds the caret even when the text
            // stays the same.
            uint64_t h = mix(f.hasFocus() ? 2 : 1, f.text);
            h = mix(h, f.placeholder + '\n' + f.font + '\n' + f.align);
            h = mix(h, std::to_string(f.size) + (f.isSecure ? "s" : "") + (f.isEditable ? "e" : ""));
            const auto& c = f.textColor;
            return mix(h, std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b) + "," +
                              std::to_string(c.a));
        });
    }
    auto& in = runtime().service<Installed>();
    // When the views are already on this stage, a repeated call only restores their order. If the
    // root was replaced, new views are made.
    if (in.alert && in.alert->parent() == stage().root.get()) {
        keepOnTop(in);
        return;
    }
    in.alert = std::make_shared<AlertView>();
    in.ad = std::make_shared<AdView>();
    in.alert->anchorX = in.alert->anchorY = 0;
    in.ad->anchorX = in.ad->anchorY = 0;
    // The listener captures a raw pointer because the view owns the listener; a shared_ptr here
    // would make the view keep itself alive.
    AlertView* av = in.alert.get();
    in.alert->addTouchListener([av](const TouchEvent& e) { return av->onTouch(e); });
    in.ad->addTouchListener([](const TouchEvent& e) {
        // Only a lift inside the close box closes the ad; touches elsewhere are taken without
        // effect.
        if (e.phase == "ended" && AdView::closeBox().contains(e.x, e.y)) closeShownAd();
        // Closing the ad makes shownAd null, so the phase test keeps the touch that closed it
        // counted as taken. Without an ad, a new touch is refused.
        return shownAd() != nullptr || e.phase != "began";
    });
    keepOnTop(in);
    if (!in.phase) {
        // Objects inserted into the root later must not cover the dialogs.
        in.phase = runtime().addFramePhase(Runtime::PhaseDraw - 1, [] {
            // The service is looked up on each frame instead of capturing the local reference, and
            // the null check covers a state without views.
            auto& st = runtime().service<Installed>();
            if (st.alert) keepOnTop(st);
        });
    }
}

}  // namespace engine::widget
