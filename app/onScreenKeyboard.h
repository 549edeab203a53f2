#pragma once
// The on-screen keyboard module. Loading it (a start-up step) reads the
// safe-area insets, prepares the keyboard's image sheet and listens to the
// physical keyboard; the keyboard itself is made by the play scenes and kept in
// the global `keyboard`.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Image.h"
#include "engine/display/Text.h"
#include "engine/display/Transition.h"
#include "engine/system/Device.h"

namespace onScreenKeyboard {

inline constexpr const char* moduleName = "onScreenKeyboard";

class Keyboard;

// One key: its drawing and the flags the listener reads.
struct Key {
    engine::display::GroupPtr group;
    engine::display::Ptr background;
    std::shared_ptr<engine::display::RectObject> canvas;
    std::shared_ptr<engine::display::TextObject> label;
    std::optional<std::string> character;  // letter keys
    bool inputCompleted = false;           // the hide key
    std::optional<bool> deleteForward;     // false on the delete key
    std::optional<bool> touchHint;         // true on the hint key
    std::set<int> fingers;                 // touches that began on this key and go on
};

// What the key listener hears at the end of a key's touch.
struct KeyboardTouchEvent {
    engine::display::TouchEvent touch;
    Key* target = nullptr;
    std::optional<std::string> key;  // the touched key's own letter
};
using KeyListener = std::function<bool(KeyboardTouchEvent&)>;
// The clue bar's arrows: their objects carry id "1" (next) and "2" (previous).
using ArrowListener = engine::display::TouchListener;

// Extra buttons on the clue bar: each icon a square of the bar's height.
struct QuestionBarButton {
    std::string icon;  // image file among the resources
    double width = 0, height = 0;  // give way to the bar's height
    engine::display::TouchListener listener;
};
struct QuestionBarButtonsOptions {
    std::string align = "center";  // "left", "right" or "center"
    double offsetX = 0, offsetY = 0, xScale = 1, yScale = 1;
    std::vector<QuestionBarButton> buttons;
};

// Layout markers.
inline constexpr const char* DELETE = "DELETE";
inline constexpr const char* HIDEKEYBOARD = "HIDEKEYBOARD";
inline constexpr const char* HINT = "HINT";
inline constexpr const char* SPACE = "SPACE";
inline constexpr const char* BREAK = "BREAK";
// The rows of a layout, markers included: wide (1) or narrow (0).
const std::vector<std::string>& layout(int wideKeyboard);

class Keyboard : public std::enable_shared_from_this<Keyboard> {
public:
    static constexpr double kFlashMs = 250;

    // `new`: an options table keyed BGCOLOR, FGCOLOR, ALPHA, START_X, START_Y,
    // KEY_SPACE, PARENT (unused here: see parent), TYPE, WIDEKEYBOARD,
    // SHOWQUESTION, IGNORE_ORIENTATION_CHANGES, QBAR_HEIGHT, QBAR_FONTSIZE,
    // QBAR_ARROWS_SIZE {width, height}. A wrong value prints "param <NAME> is
    // wrong" and keeps the default. The arrows' listener and the parent group
    // are not table values and come apart; so do the clue bar's extra buttons
    // (setQuestionBarButtonsOptions).
    static std::shared_ptr<Keyboard> create(const engine::Value& options = {}, ArrowListener autoAimFunction = {},
                                            engine::display::GroupPtr parent = nullptr);
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    void setListener(KeyListener listener);
    const std::string& getText() const { return text; }
    void drawKeyBoard();
    // Shows the clue in the bar. A clue too tall for the bar is drawn smaller,
    // down to kQuestionTextMinSize, and what still does not fit is cut with "…".
    void setMessage(const std::string& message);
    static constexpr double kQuestionTextMinSize = 10;
    double getKeyboardHeight() const;
    void show();
    void hide();
    // Fades out, then empties the group; from now on it takes no touches.
    void destroy();
    const std::string& getStatus() const { return status; }
    bool orientationChange();
    void setAutoAimFunction(ArrowListener fn) { autoAimFunction = std::move(fn); }
    // QBAR_BUTTONS_OPTIONS, used at the next draw.
    void setQuestionBarButtonsOptions(QuestionBarButtonsOptions o) { questionbar_buttons_options = std::move(o); }
    void showQuestionBar();
    void hideQuestionBar();
    void showQuestionBarButtons();
    void hideQuestionBarButtons();
    void clearCurrentKeyBoard();
    std::shared_ptr<Key> createButton(const std::string& label, double w, double h);

    // The key of a letter (upper case) or of a marker; nullptr when not drawn.
    Key* findKey(const std::string& characterOrMarker) const;
    const std::vector<std::shared_ptr<Key>>& keys() const { return keys_; }
    bool isDestroyed() const { return destroyed_; }
    // A press from the physical keyboard: flash, own action, listener.
    bool pressKey(Key& key);

    std::string text;
    KeyListener listener;
    engine::display::GroupPtr displayGroup;
    engine::display::GroupPtr parent;
    std::array<double, 3> btnBgColor{125, 125, 125};
    std::array<double, 3> btnFgColor{255, 255, 255};
    double btnBgAlpha = 1;
    double startX = 0, startY = 0;
    double keySpace = 2;
    int keyboardType = 1;
    int wideKeyboard = 1;
    bool showQuestion = true;
    ArrowListener autoAimFunction;
    double animationDuration = 100;
    double questionbar_height = 32;
    double questionbar_text_size = 14;
    std::optional<double> arrowWidth, arrowHeight;  // questionbar_arrows_size
    std::optional<QuestionBarButtonsOptions> questionbar_buttons_options;
    engine::display::GroupPtr questionbar_buttons;
    std::string status;
    std::shared_ptr<engine::display::RectObject> panel;
    engine::display::GroupPtr questionbar_group, questionbar_arrows;
    engine::display::Ptr questionbar, questionbar_arrow_next, questionbar_arrow_prev;
    std::shared_ptr<engine::display::TextObject> questionbar_text;

private:
    Keyboard();
    bool onKeyTouch(const std::shared_ptr<Key>& key, const engine::display::TouchEvent& e);
    void flash(Key& key);
    bool finish(Key& key, const engine::display::TouchEvent& e);
    void fade(double alpha);
    void drawQuestionBar(double o, double safeWidth);
    void fitQuestionText(const std::string& message);
    engine::display::Color drawnColour(const std::array<double, 3>& c, bool byteScale) const;
    bool bgByteScale_ = true, fgByteScale_ = true;
    std::vector<std::shared_ptr<Key>> keys_;
    engine::display::transition::Handle fade_;
    bool destroyed_ = false;
};

// The module's load-time work; runs once per run.
void load();
bool isLoaded();
// The sheet "Assets/Atlas/Keyboard.png" (null before load).
const engine::display::SheetPtr& sheet();
// The safe-area insets read at load.
const engine::system::SafeAreaInsets& insets();

}  // namespace onScreenKeyboard

// The global `keyboard`: the one keyboard of the play scenes, empty until a
// play scene makes it. One per runtime.
std::shared_ptr<onScreenKeyboard::Keyboard>& keyboard();
