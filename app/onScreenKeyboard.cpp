/*
 * Draws a Cyrillic on-screen keyboard with a question bar above it, and turns touches and physical
 * key presses into calls of one listener. load() has to run before drawing, since it fetches the
 * sheet and the safe-area insets and hooks up the physical keys. A keyboard goes through create,
 * which reads the options, drawKeyBoard, which builds the objects and leaves them hidden, and
 * show. Touches enter at onKeyTouch and physical keys at pressKey; both meet in finish, which runs
 * the key's own action before the listener. After destroy the keyboard takes no more input and
 * fades out.
 */
#include "onScreenKeyboard.h"

#include <algorithm>
#include <iostream>

#include "Assets/Atlas/Keyboard.h"
#include "engine/core/Runtime.h"
#include "engine/data/Utf8.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/native/Native.h"
#include "engine/native/TextField.h"
#include "engine/scene/Scene.h"

namespace onScreenKeyboard {

namespace d = engine::display;
namespace tr = engine::display::transition;

namespace {

// One set per runtime. load() fills the sheet, the insets and the key listener once, while the
// keyboard slot is filled from outside through keyboard().
struct State {
    bool loaded = false;
    engine::display::SheetPtr sheet;
    engine::system::SafeAreaInsets insets;
    std::shared_ptr<Keyboard> keyboard;
    int keyListener = 0;
};
State& state() { return engine::runtime().service<State>(); }

void wrong(const char* name) { std::cout << "param " << name << " is wrong\n"; }

// Accepts exactly three numbers from 0 to 255 and returns them unscaled; drawnColour decides later
// whether to divide them. One bad element rejects the whole colour, so the caller keeps its
// default.
std::optional<std::array<double, 3>> colourOption(const engine::Value& v) {
    if (!v.isArray() || v.asArray().size() != 3) return std::nullopt;
    std::array<double, 3> out{};
    for (size_t i = 0; i < 3; ++i) {
        const auto& c = v.asArray()[i];
        if (!c.isNumber() || c.asNumber() < 0 || c.asNumber() > 255) return std::nullopt;
        out[i] = c.asNumber();
    }
    return out;
}

// A name the atlas doesn't have gives frame 0 instead of an error.
int frameOf(const char* name) { return Assets::Atlas::Keyboard().getFrameIndex(name).value_or(0); }

// The physical keyboard presses the on-screen keys while the keyboard shows.
bool onPhysicalKey(const engine::KeyEvent& e) {
    // Held here: the listener may replace the global keyboard while the key acts.
    std::shared_ptr<Keyboard> kb = keyboard();
    if (!kb || kb->isDestroyed() || !kb->displayGroup || kb->displayGroup->numChildren() == 0) return false;
    if (kb->getStatus() != "show" || engine::native::keyboardFocus()) return false;
    // The keys are the puzzle's: nothing types into it while an alert or an
    // overlay (the wait overlay too) stands over it.
    if (engine::native::topAlert() || !engine::scene::getSceneName("overlay").empty()) return false;
    Key* key = nullptr;
    if (e.keyName == "deleteBack")
        key = kb->findKey(DELETE);
    else if (e.keyName == "enter")
        key = kb->findKey(HIDEKEYBOARD);
    else {
        const std::string typed = !e.text.empty() ? e.text : e.keyName;
        // The length is counted in characters, not bytes: "й" takes two bytes in UTF-8 but is one
        // character, and its upper case matches the key "Й". Longer key names find no key.
        if (engine::data::utf8::length(typed) == 1) key = kb->findKey(engine::data::utf8::upper(typed));
    }
    if (!key) return false;
    if (e.phase != "down") return true;  // the key's "up" is part of the same press
    kb->pressKey(*key);
    return true;
}

}  // namespace

// Each row must end with BREAK: drawKeyBoard counts the columns up to the first one, and the
// narrow layout copies a row only when it reaches one. The wide rows have 12 cells; the narrow
// ones have 14, with an empty cell at either end.
const std::vector<std::string>& layout(int wideKeyboard) {
    static const std::vector<std::string> wide = {
        "Й", "Ц", "У", "К", "Е", "Н", "Г", "Ш", "Щ", "З", "Х", DELETE,       BREAK,
        "Ф", "Ы", "В", "А", "П", "Р", "О", "Л", "Д", "Ж", "Э", HIDEKEYBOARD, BREAK,
        "Я", "Ч", "С", "М", "И", "Т", "Ь", "Б", "Ю", "Ё", "Ъ", HINT,         BREAK};
    static const std::vector<std::string> narrow = [] {
        std::vector<std::string> out;
        std::vector<std::string> row;
        for (const auto& item : wide) {
            if (item == BREAK) {
                out.push_back(SPACE);
                out.insert(out.end(), row.begin(), row.end());
                out.push_back(SPACE);
                out.push_back(BREAK);
                row.clear();
            } else {
                row.push_back(item);
            }
        }
        return out;
    }();
    return wideKeyboard == 0 ? narrow : wide;
}

Keyboard::Keyboard() = default;
Keyboard::~Keyboard() = default;

// An absent option keeps its default, and a rejected one does too. The returned keyboard has an
// empty group, so drawKeyBoard must follow before there is something to show.
std::shared_ptr<Keyboard> Keyboard::create(const engine::Value& o, ArrowListener autoAim, d::GroupPtr parentGroup) {
    std::shared_ptr<Keyboard> k(new Keyboard());
    const auto& scr = d::screen();
    k->startX = scr.screenOriginX();
    k->startY = scr.actualContentHeight() / 4;
    k->autoAimFunction = std::move(autoAim);
    k->parent = std::move(parentGroup);
    // The quiet flag drops the console message for a rejected value, as the question bar sizes
    // below use it; the field stays unchanged either way.
    auto number = [&](const char* name, auto accept, double& field, bool quiet = false) {
        const auto& v = o.get(name);
        if (v.isNull()) return;
        if (v.isNumber() && accept(v.asNumber()))
            field = v.asNumber();
        else if (!quiet)
            wrong(name);
    };
    auto any = [](double) { return true; };
    if (const auto& v = o.get("BGCOLOR"); !v.isNull()) {
        if (auto c = colourOption(v)) {
            k->btnBgColor = *c;
            k->bgByteScale_ = false;  // the scenes pass fractions
        } else {
            wrong("BGCOLOR");
        }
    }
    if (const auto& v = o.get("FGCOLOR"); !v.isNull()) {
        if (auto c = colourOption(v)) {
            k->btnFgColor = *c;
            k->fgByteScale_ = false;
        } else {
            wrong("FGCOLOR");
        }
    }
    number("ALPHA", [](double a) { return a >= 0 && a <= 1; }, k->btnBgAlpha);
    number("START_X", any, k->startX);
    number("START_Y", any, k->startY);
    number("KEY_SPACE", [](double s) { return s >= 0; }, k->keySpace);
    // The helper writes to a double, so both modes pass through locals that start from the current
    // values. They are then narrowed: TYPE 3 becomes 1 and WIDEKEYBOARD 5 becomes 1.
    double type = k->keyboardType, wide = k->wideKeyboard;
    number("TYPE", [](double t) { return t >= 0; }, type);
    number("WIDEKEYBOARD", [](double w) { return w >= 0; }, wide);
    // Only the values that draw keys: raised for 2, narrow for 0.
    k->keyboardType = type == 2 ? 2 : 1;
    k->wideKeyboard = wide == 0 ? 0 : 1;
    if (const auto& v = o.get("SHOWQUESTION"); !v.isNull()) {
        if (v.isBool())
            k->showQuestion = v.asBool();
        else
            wrong("SHOWQUESTION");
    }
    if (const auto& v = o.get("IGNORE_ORIENTATION_CHANGES"); !v.isNull() && !v.isBool())
        wrong("IGNORE_ORIENTATION_CHANGES");
    // The arrow listener and the parent group come as arguments of create, so these two keys among
    // the options are reported and change nothing.
    if (const auto& v = o.get("AUTOAIM_FUNCTION"); !v.isNull()) wrong("AUTOAIM_FUNCTION");
    if (const auto& v = o.get("PARENT"); !v.isNull()) wrong("PARENT");
    number("QBAR_HEIGHT", [](double h) { return h > 0; }, k->questionbar_height, true);
    number("QBAR_FONTSIZE", [](double s) { return s > 0; }, k->questionbar_text_size, true);
    if (const auto& v = o.get("QBAR_ARROWS_SIZE"); !v.isNull()) {
        if (v.isObject()) {
            // Width and height are taken separately; a missing one is derived from the bar's
            // height in drawQuestionBar.
            if (v.get("width").isNumber()) k->arrowWidth = v.get("width").asNumber();
            if (v.get("height").isNumber()) k->arrowHeight = v.get("height").asNumber();
        } else {
            wrong("QBAR_ARROWS_SIZE");
        }
    }
    k->displayGroup = d::newGroup();
    return k;
}

void Keyboard::setListener(KeyListener fn) {
    // An empty function is ignored, so a listener can be replaced but not removed this way.
    if (fn) listener = std::move(fn);
}

// With byteScale 255 becomes 1; without it the components are used as they are. The colour itself
// is opaque, because the see-through look of a key comes from its group's alpha.
d::Color Keyboard::drawnColour(const std::array<double, 3>& c, bool byteScale) const {
    const double s = byteScale ? 255.0 : 1.0;
    return {c[0] / s, c[1] / s, c[2] / s, 1};
}

// Children are numbered from 1, so the last one is removed until none is left. The pointers are
// dropped too, because methods such as setMessage and showQuestionBar take a null pointer as "not
// drawn". A raw Key pointer from findKey must not be kept across this call.
void Keyboard::clearCurrentKeyBoard() {
    if (!displayGroup) return;
    while (displayGroup->numChildren() > 0) displayGroup->child(displayGroup->numChildren())->removeSelf();
    keys_.clear();
    panel.reset();
    questionbar_group.reset();
    questionbar_arrows.reset();
    questionbar.reset();
    questionbar_arrow_next.reset();
    questionbar_arrow_prev.reset();
    questionbar_text.reset();
    questionbar_buttons.reset();
}

// Rebuilds everything from the current fields, so it can be called again after they change. It
// ends in hide(), so a keyboard that was showing needs show() again afterwards.
void Keyboard::drawKeyBoard() {
    if (!displayGroup || destroyed_) return;
    clearCurrentKeyBoard();
    displayGroup->y = 0;
    const auto& scr = d::screen();
    const double K = keySpace, B = insets().bottom, Hc = scr.contentHeight, Ha = scr.actualContentHeight();
    const double Ws = scr.safeActualContentWidth();
    const auto& items = layout(wideKeyboard);
    const int N = static_cast<int>(std::find(items.begin(), items.end(), std::string(BREAK)) - items.begin());
    const double o = (Ha - Hc) / 2 + K;
    // The gaps between N cells are taken off before dividing. With startX at the screen's origin,
    // Ws = 644, K = 4 and 12 columns, a key is (644 - 44) / 12 = 50 wide.
    const double kw = (Ws - startX + scr.screenOriginX() - (N - 1) * K) / N;
    // With Hc = Ha = 480, startY = 360, K = 4 and B = 0, kh is (480 - 360 - 12) / 3 = 36 and o is
    // 4. The rows start at 364, 404 and 444, the last ends at 480, and the final shift by K lifts
    // it to 476.
    const double kh = (Hc - startY - 3 * K - B) / 3;

    panel = d::newRect(displayGroup, 0, 0, Ws, scr.safeActualContentHeight() / 3);
    panel->anchorX = panel->anchorY = 0;
    panel->x = startX;
    panel->y = startY + o;
    panel->setFillColor(0, 0, 0, 0.3);
    // The listeners live on objects the keyboard owns, so they hold it weakly; a strong reference
    // would form a cycle and keep both alive.
    std::weak_ptr<Keyboard> weak = weak_from_this();
    // Nothing under the keyboard reacts to a touch between the keys.
    auto live = [weak] {
        auto k = weak.lock();
        return k && !k->destroyed_;
    };
    panel->addTouchListener([live](const d::TouchEvent&) { return live(); });
    panel->addTapListener([live](const d::TapEvent&) { return live(); });

    drawQuestionBar(o, Ws);

    int r = 0, c = 0;
    for (const auto& item : items) {
        if (item == BREAK) {
            c = 0;
            ++r;
            continue;
        }
        // An empty cell takes up a column without creating a key, which centres the narrow rows.
        if (item == SPACE) {
            ++c;
            continue;
        }
        const bool special = item == DELETE || item == HIDEKEYBOARD || item == HINT;
        auto key = createButton(special ? "" : item, kw, kh);
        key->group->x = startX + c * (kw + K);
        key->group->y = startY + o + r * (kh + K);
        if (item == DELETE) {
            // deleteForward is optional: unset on the other keys and false on this one. Code that
            // looks for the delete key must therefore check that it has a value before reading it,
            // as findKey and finish do.
            key->deleteForward = false;
        } else if (item == HIDEKEYBOARD) {
            key->inputCompleted = true;
        } else if (item == HINT) {
            key->touchHint = true;
        } else {
            key->character = item;
        }
        if (special) {
            const char* frame = item == DELETE ? "backspace" : item == HIDEKEYBOARD ? "hide" : "hint";
            if (sheet()) key->canvas->fill = d::sheetPaint(sheet(), frameOf(frame));
            // createButton gives the canvas a fill with alpha 0, so without this opaque white the
            // icon would stay invisible.
            key->canvas->fill.color = {1, 1, 1, 1};
        }
        key->group->name = "key " + item;
        displayGroup->insert(key->group);
        std::weak_ptr<Key> weakKey = key;
        key->group->addTouchListener([weak, weakKey](const d::TouchEvent& e) {
            auto k = weak.lock();
            auto kk = weakKey.lock();
            return k && kk ? k->onKeyTouch(kk, e) : false;
        });
        keys_.push_back(key);
        ++c;
    }
    displayGroup->y -= K;
    if (parent) parent->insert(displayGroup);
    hide();
}

void Keyboard::drawQuestionBar(double o, double Ws) {
    const auto& scr = d::screen();
    const double qh = questionbar_height;
    questionbar_group = d::newGroup(displayGroup);
    // The bar's lower edge meets the top of the first key row: with startY 360, height 20 and o =
    // 4 it spans 344 to 364.
    const double top = startY - qh + o;
    if (showQuestion) {
        auto bar = d::newRect(questionbar_group, 0, 0, Ws - startX, qh);
        bar->anchorX = bar->anchorY = 0;
        questionbar = bar;
    } else {
        auto bar = d::newRect(questionbar_group, 0, 0, Ws, qh);
        bar->anchorX = bar->anchorY = 0;
        if (sheet()) bar->fill = d::sheetPaint(sheet(), frameOf("questionbar"));
        questionbar = bar;
    }
    questionbar->x = startX;
    questionbar->y = top;
    questionbar->setFillColor(0, 120.0 / 255, 191.0 / 255, 0.9);
    // Without a question the arrows shrink to 0.8 of the bar and start a tenth lower, which
    // centres them: in a bar of 20 they are 16 high with 2 above and below.
    const double a = showQuestion ? qh : 0.8 * qh;
    const double arrowsTop = showQuestion ? top : top + 0.1 * qh;
    const double aw = arrowWidth.value_or(a), ah = arrowHeight.value_or(a);
    if (autoAimFunction) {
        questionbar_arrows = d::newGroup(questionbar_group);
        auto arrow = [&](const char* frame, const char* id, double left) {
            auto img = d::newImageFromSheet(questionbar_arrows, sheet(), frameOf(frame), aw, ah);
            img->anchorX = img->anchorY = 0;
            img->x = left;
            img->y = arrowsTop;
            img->id = id;
            // Both arrows share one listener, which can tell them apart by the id, "1" for next
            // and "2" for prev.
            img->addTouchListener(autoAimFunction);
            return img;
        };
        questionbar_arrow_next = arrow("next", "1", scr.screenOriginX() + scr.actualContentWidth() - aw);
        questionbar_arrow_prev = arrow("prev", "2", scr.screenOriginX());
    }
    double shift = 0;
    if (questionbar_buttons_options) {
        const auto& bo = *questionbar_buttons_options;
        questionbar_buttons = d::newGroup(questionbar_group);
        questionbar_buttons->anchorChildren = true;
        for (const auto& b : bo.buttons) {
            // Each icon starts where the group built so far ends; an empty group is asked for no
            // width and the first icon goes to 0.
            const double at = questionbar_buttons->numChildren() ? questionbar_buttons->width() : 0;
            auto icon = d::newImageRect(questionbar_buttons, b.icon, d::BaseDir::Resource, qh, qh);
            icon->anchorX = 0;
            icon->x = at;
            icon->xScale = bo.xScale;
            icon->yScale = bo.yScale;
            if (b.listener) icon->addTouchListener(b.listener);
        }
        questionbar_buttons->xScale = bo.xScale;
        questionbar_buttons->yScale = bo.yScale;
        questionbar_buttons->y = top + qh / 2 + bo.offsetY;
        const double groupWidth = questionbar_buttons->contentWidth();
        if (bo.align == "left") {
            questionbar_buttons->anchorX = 0;
            questionbar_buttons->x = scr.screenOriginX() + (autoAimFunction ? aw : 0) + bo.offsetX;
        } else if (bo.align == "right") {
            questionbar_buttons->anchorX = 1;
            questionbar_buttons->x = scr.screenOriginX() + scr.actualContentWidth() - (autoAimFunction ? aw : 0) + bo.offsetX;
        } else {
            questionbar_buttons->anchorX = 0.5;
            questionbar_buttons->x = questionbar->x + questionbar->width() / 2 + bo.offsetX;
        }
        // Moves the question away from the buttons: left when they are aligned right, otherwise
        // right. An arrow of 20 and a group of 40 give (20 + 20) / 2 = 20.
        const double s = (aw + groupWidth / 2) / 2;
        shift = questionbar_buttons->anchorX > 0.5 ? s : -s;
    }
    if (showQuestion) {
        d::TextOptions t;
        t.font = d::kSystemFontBold;
        t.fontSize = questionbar_text_size;
        t.align = "center";
        // Room for two arrows is kept even when none are drawn, and the lower bound keeps the
        // width positive on a narrow bar.
        t.width = std::max(1.0, (Ws - startX) - 2 * aw);
        t.x = scr.contentCenterX() - shift;
        t.y = top + qh / 2;
        questionbar_text = d::newText(questionbar_group, t);
        questionbar_text->setFillColor(1, 1, 1);
    }
}

// Builds one key in a group of its own, without placing it or giving it an action; drawKeyBoard
// does both. Type 2 draws a sheet image 2 narrower and 10 lower than the cell, other types a
// rounded rectangle filling it.
std::shared_ptr<Key> Keyboard::createButton(const std::string& label, double w, double h) {
    auto key = std::make_shared<Key>();
    key->group = std::make_shared<d::Group>();
    // Taken by hit tests during its flash, when the key's opacity passes 0.
    key->group->isHitTestable = true;
    double bw = w, bh = h;
    if (keyboardType == 2) {
        bw = w - 2;
        bh = h - 10;
        auto bg = d::newImageFromSheet(key->group, sheet(), frameOf("button"), bw, bh);
        key->background = bg;
    } else {
        key->background = d::newRoundedRect(key->group, 0, 0, w, h, 3);
    }
    key->background->anchorX = key->background->anchorY = 0;
    key->background->x = key->background->y = 0;
    key->background->setFillColor(drawnColour(btnBgColor, bgByteScale_));
    const double cw = keyboardType == 2 ? w - 2 : w;
    const double cy = keyboardType == 2 ? (h - 10) / 2 : h / 2;
    key->canvas = d::newRect(key->group, cw / 2, cy, cw, w);
    key->canvas->setFillColor(1, 0, 1, 0);
    d::TextOptions t;
    t.text = label;
    t.fontSize = std::max(1.0, h / 2.5);
    t.align = "center";
    t.x = bw / 2;
    t.y = bh / 2;
    key->label = d::newText(key->group, t);
    key->label->setFillColor(drawnColour(btnFgColor, fgByteScale_));
    // The label's width has to fit both the width and the height of the key, so the font drops by
    // 1 at a time and stops at 1 at the latest.
    while ((key->label->width() > bw || key->label->width() > bh) && key->label->fontSize() > 1)
        key->label->setFontSize(std::max(1.0, key->label->fontSize() - 1));
    key->group->alpha = btnBgAlpha;
    return key;
}

// Returns null when the layout has no such key. The pointer is borrowed from keys_, so it is for
// immediate use.
Key* Keyboard::findKey(const std::string& what) const {
    for (const auto& k : keys_) {
        if (k->character && *k->character == what) return k.get();
        if (what == DELETE && k->deleteForward && !*k->deleteForward) return k.get();
        if (what == HIDEKEYBOARD && k->inputCompleted) return k.get();
        if (what == HINT && k->touchHint && *k->touchHint) return k.get();
    }
    return nullptr;
}

void Keyboard::flash(Key& key) {
    tr::cancel(key.group);
    key.group->alpha = btnBgAlpha <= 0.5 ? 1 : 0;
    tr::to(key.group, tr::params({{"alpha", btnBgAlpha}}, kFlashMs));
}

// The order matters to the listener: it already sees the text cleared and the keyboard hidden, and
// may call show() to bring it back.
bool Keyboard::finish(Key& key, const d::TouchEvent& e) {
    // The key's own action, then the listener.
    if ((key.deleteForward && !*key.deleteForward) || (key.touchHint && *key.touchHint)) text.clear();
    if (key.inputCompleted) hide();
    if (!listener) return true;
    KeyboardTouchEvent ev{e, &key, key.character};
    auto fn = listener;  // the listener may replace the keyboard
    return fn(ev);
}

bool Keyboard::onKeyTouch(const std::shared_ptr<Key>& key, const d::TouchEvent& e) {
    if (destroyed_) return false;
    if (e.phase == "began") {
        flash(*key);
        if (key->character) text = *key->character;
        // Focus keeps this finger's later events coming to the key even when it slides off, and
        // the set of ids lets several fingers be tracked separately.
        d::touch::setFocus(key->group, e.id);
        key->fingers.insert(e.id);
        return true;
    }
    const bool mine = key->fingers.count(e.id) > 0;
    if (e.phase == "moved") return true;
    // Only the end of a touch that began on this key counts; an end that comes
    // by hit testing, and every cancelled touch, send nothing.
    if (!mine) return true;
    key->fingers.erase(e.id);
    // Focus is released only if this key still holds it, so a focus moved elsewhere in the
    // meantime is left alone.
    if (d::touch::focus(e.id) == key->group.get()) d::touch::setFocus(nullptr, e.id);
    if (e.phase != "ended") return true;
    return finish(*key, e);
}

// Acts as a finished touch in the middle of the key: bounds from 100 to 150 give x = 125. No
// "began" is sent, so the flash and the text are set here and no finger or focus is recorded.
bool Keyboard::pressKey(Key& key) {
    if (destroyed_) return false;
    flash(key);
    if (key.character) text = *key.character;
    d::TouchEvent e;
    e.phase = "ended";
    auto b = key.group->contentBounds();
    e.x = e.xStart = (b.xMin + b.xMax) / 2;
    e.y = e.yStart = (b.yMin + b.yMax) / 2;
    e.target = key.group.get();
    e.time = engine::runtime().getTimer();
    return finish(key, e);
}

// Has no effect until a bar with a question has been drawn. A redraw creates an empty text, so the
// message must be set again after it.
void Keyboard::setMessage(const std::string& message) {
    if (displayGroup && questionbar_text) fitQuestionText(message);
}

void Keyboard::fitQuestionText(const std::string& message) {
    auto& t = *questionbar_text;
    const double room = questionbar_height;
    // The minimum is capped by the configured size, so a bar set up with smaller text isn't
    // enlarged.
    const double floor = std::min(kQuestionTextMinSize, questionbar_text_size);
    // Starting from the full size again lets a short message recover after a long one had shrunk
    // the font.
    t.setFontSize(questionbar_text_size);
    t.setText(message);
    while (t.textHeight() > room && t.fontSize() > floor) t.setFontSize(std::max(floor, t.fontSize() - 1));
    if (t.textHeight() <= room) return;
    // Still too tall at the smallest size: the longest start that fits, then "…".
    const std::vector<std::string> chars = engine::data::utf8::chars(message);
    auto start = [&](size_t n) {
        std::string out;
        for (size_t i = 0; i < n; ++i) out += chars[i];
        while (!out.empty() && out.back() == ' ') out.pop_back();
        return out + "…";
    };
    size_t lo = 0, hi = chars.size();
    while (lo < hi) {
        // Rounding up guarantees progress: with lo = 3 and hi = 4, mid is 4, whereas rounding down
        // would give 3 and repeat forever whenever that start fits.
        const size_t mid = (lo + hi + 1) / 2;
        t.setText(start(mid));
        if (t.textHeight() <= room) lo = mid;
        else hi = mid - 1;
    }
    // The last probe may have been one that was too tall, so the best start is set once more. If
    // nothing fits, lo is 0 and the ellipsis alone remains.
    t.setText(start(lo));
}

// Computed from the layout values, so a hidden keyboard reports the same height as a shown one:
// 480 - 360 - 0 + 20 = 140.
double Keyboard::getKeyboardHeight() const {
    if (!displayGroup) return 0;
    return d::screen().contentHeight - startY - insets().bottom + questionbar_height;
}

void Keyboard::fade(double alpha) {
    // Without this cancel, the end of an earlier hide could switch touches off on a keyboard that
    // has just been shown again.
    tr::cancel(fade_);
    // A shown keyboard takes touches from the moment it is shown, not from the
    // first frame of its fade; a hidden one until its fade ends.
    if (alpha > 0) displayGroup->isHitTestable = true;
    tr::Params p = tr::params({{"alpha", alpha}}, animationDuration);
    if (alpha == 0) p.onComplete = [](const d::Ptr& obj) { obj->isHitTestable = false; };
    fade_ = tr::to(displayGroup, p);
}

// The status changes at once, not at the end of the fade, so physical keys are accepted or refused
// from this call on.
void Keyboard::show() {
    if (!displayGroup || destroyed_) return;
    fade(1);
    status = "show";
}

void Keyboard::hide() {
    if (!displayGroup || destroyed_) return;
    fade(0);
    status = "hide";
}

void Keyboard::destroy() {
    if (!displayGroup || destroyed_) return;
    fade(0);
    destroyed_ = true;
    status = "hide";
    displayGroup->isHitTestable = false;
    // Fingers held on keys keep their focus on a keyboard that takes nothing.
    for (const auto& k : keys_)
        for (int id : k->fingers)
            if (d::touch::focus(id) == k->group.get()) d::touch::setFocus(nullptr, id);
    auto group = displayGroup;
    tr::Params p = tr::params({{"alpha", 0}}, animationDuration);
    // Finished or cancelled, the fade removes the group. Both callbacks use just the object they
    // are given, so they don't depend on the Keyboard still existing.
    p.onComplete = [](const d::Ptr& obj) { obj->removeSelf(); };
    p.onCancel = [](const d::Ptr& obj) { obj->removeSelf(); };
    tr::cancel(fade_);
    fade_ = tr::to(group, p);
}

// Replaces START_Y with three quarters of the content height, 360 of 480, and redraws, which
// leaves the keyboard hidden. The insets stay as load() read them.
bool Keyboard::orientationChange() {
    startY = d::screen().contentHeight - d::screen().contentHeight / 4;
    drawKeyBoard();
    return false;
}

// The opacity isn't remembered: a redraw builds a new bar, so a hidden one must be hidden again.
void Keyboard::showQuestionBar() {
    if (questionbar_group) questionbar_group->alpha = 1;
}
void Keyboard::hideQuestionBar() {
    if (questionbar_group) questionbar_group->alpha = 0;
}
// Concerns the two arrows; the icons from questionbar_buttons_options keep their opacity.
void Keyboard::showQuestionBarButtons() {
    if (questionbar_arrows) questionbar_arrows->alpha = 1;
}
void Keyboard::hideQuestionBarButtons() {
    if (questionbar_arrows) questionbar_arrows->alpha = 0;
}

// Repeated calls do nothing, which keeps the key listener from being registered twice.
void load() {
    State& s = state();
    if (s.loaded) return;
    s.loaded = true;
    s.insets = engine::system::device().safeArea;
    s.sheet = Assets::Atlas::Keyboard().newImageSheet();
    s.keyListener = engine::runtime().addKeyListener(onPhysicalKey);
}

bool isLoaded() { return state().loaded; }
const engine::display::SheetPtr& sheet() { return state().sheet; }
const engine::system::SafeAreaInsets& insets() { return state().insets; }

}  // namespace onScreenKeyboard

// Returns the slot itself, so callers can assign a new keyboard or reset it; it is empty until
// then. Code that runs a listener should hold a copy, as onPhysicalKey does.
std::shared_ptr<onScreenKeyboard::Keyboard>& keyboard() {
    return engine::runtime().service<onScreenKeyboard::State>().keyboard;
}
