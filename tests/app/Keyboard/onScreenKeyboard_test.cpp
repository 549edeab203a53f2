// The on-screen keyboard on an empty stage with a recording listener: layouts,
// options, heights, each key's event, the flash, the clue bar, and typing
// that stays reliable with several fingers, destroyed keyboards and the
// physical keyboard.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "engine/data/Utf8.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/native/TextField.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "onScreenKeyboard.h"

namespace {

namespace d = engine::display;
using onScreenKeyboard::Keyboard;
using onScreenKeyboard::KeyboardTouchEvent;

// Builds real keyboards on a bare stage and judges them by what reaches their listener. The
// fixture's make creates and draws a keyboard whose listener adds a record to a shared list;
// touches are aimed at key centres through at, and typed joins the recorded letters into one
// string to compare. A drawn keyboard stays hidden until show, which most tests call through
// showNow so that the fade is over. Since the list outlives the single keyboards, tests that loop
// over cases clear it and remove the old keyboard between them.
struct Heard {
    std::string key;  // the event's key, "" for none
    // deleteForwardFalse is true only when the event carries deleteForward and its value is false;
    // an absent value leaves it false. This separates the delete key from keys that do not set it.
    bool deleteForwardFalse = false, inputCompleted = false, touchHint = false;
    std::string textThen;   // getText when the listener ran
    // Like textThen, taken inside the listener, so a test can check what had already changed when
    // the event was sent. Both are empty if the keyboard no longer exists.
    std::string statusThen;
};

// The scenes' options, with the given type and layout.
engine::Value sceneOptions(int type, int wide, double qbar = 32) {
    engine::Object o;
    o["BGCOLOR"] = engine::Array{0.95, 0.95, 0.94};
    o["FGCOLOR"] = engine::Array{0, 0, 0};
    // Three quarters of the way down the stage: at a content height of 569 this is 569 - 142.25 =
    // 426.75, the figure other tests write out.
    o["START_Y"] = d::screen().contentHeight - d::screen().contentHeight / 4;
    o["IGNORE_ORIENTATION_CHANGES"] = true;
    o["TYPE"] = type;
    o["WIDEKEYBOARD"] = wide;
    o["SHOWQUESTION"] = true;
    o["QBAR_HEIGHT"] = qbar;
    // The high bar of 64 gets font size 20, any other height 14.
    o["QBAR_FONTSIZE"] = qbar == 64 ? 20 : 14;
    engine::Object arrows;
    // The arrows are three quarters as wide as the bar is high: 48 by 64 on the high bar, 24 by 32
    // on the low one. Checks on the clue text's width and position rely on these figures.
    arrows["width"] = 0.75 * qbar;
    arrows["height"] = qbar;
    o["QBAR_ARROWS_SIZE"] = arrows;
    return engine::Value(o);
}

class KeyboardTest : public ::testing::Test {
public:
    // Runs before each test and after the harness member has been constructed, so the module loads
    // with a stage in place.
    void SetUp() override { onScreenKeyboard::load(); }
    // Returns a keyboard that is drawn but still hidden. With arrows set to false an empty
    // listener is passed, and the clue bar is then expected to have no arrows.
    std::shared_ptr<Keyboard> make(const engine::Value& options = sceneOptions(1, 1), bool arrows = true) {
        auto kb = Keyboard::create(options, arrows ? d::TouchListener([this](const d::TouchEvent& e) {
            // Only the end of a touch is recorded, so one tap on an arrow adds one id.
            if (e.phase == "ended") arrowIds.push_back(e.target->id);
            return true;
        })
                                                   : d::TouchListener());
        // The listener holds the keyboard weakly. The keyboard keeps this listener, so a strong
        // pointer here would form a cycle and the keyboard would never be freed.
        kb->setListener([this, w = std::weak_ptr<Keyboard>(kb)](KeyboardTouchEvent& e) {
            auto k = w.lock();
            heard.push_back({e.key.value_or(""), e.target->deleteForward && !*e.target->deleteForward,
                             e.target->inputCompleted, e.target->touchHint.value_or(false), k ? k->getText() : "",
                             k ? k->getStatus() : ""});
            return true;
        });
        kb->drawKeyBoard();
        return kb;
    }
    // Gives the centre of a key in stage coordinates. EXPECT_TRUE reports an unknown name but does
    // not stop, so the name must belong to a drawn key.
    std::pair<double, double> at(const Keyboard& kb, const std::string& what) {
        auto* k = kb.findKey(what);
        EXPECT_TRUE(k) << what;
        auto b = k->group->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    // Events from special keys carry an empty key and add nothing, so the string holds just the
    // letters, in the order the listener heard them.
    std::string typed() const {
        std::string s;
        for (const auto& h : heard) s += h.key;
        return s;
    }
    // Lets 150 ms pass so that the fade-in is over before a test reads opacity or takes a picture.
    void showNow(Keyboard& kb) {
        kb.show();
        h.advance(150);
    }
    engine::testing::Harness h;
    // Collects the events of all keyboards made in a test, including one that replaces another.
    std::vector<Heard> heard;
    std::vector<std::string> arrowIds;
};

TEST_F(KeyboardTest, BothLayouts) {
    struct Case {
        int wide;
        int slots;
        double keyWidth;
    };
    // The widths follow from a stage 320 wide with gaps of 2. Wide: 12 keys leave 11 gaps, so (320
    // - 22) / 12 is about 24.83. Narrow: 14 slots of 21 and 13 gaps give 294 + 26 = 320.
    for (const Case& c : {Case{1, 12, (320.0 - 22) / 12}, Case{0, 14, 21.0}}) {
        SCOPED_TRACE("wide " + std::to_string(c.wide));
        auto kb = make(sceneOptions(1, c.wide));
        // A multiset keeps repeats. A size of 33 here and again after copying into a set means
        // that no letter is missing or drawn twice.
        std::multiset<std::string> letters;
        int specials = 0;
        for (const auto& k : kb->keys()) {
            if (k->character)
                letters.insert(*k->character);
            else
                ++specials;
            EXPECT_NEAR(k->background->width(), c.keyWidth, 0.01);
        }
        EXPECT_EQ(letters.size(), 33u);
        EXPECT_EQ(std::set<std::string>(letters.begin(), letters.end()).size(), 33u) << "each letter once";
        for (const char* l : {"А", "Ё", "Й", "Ъ", "Я", "Э"}) EXPECT_EQ(letters.count(l), 1u) << l;
        // The keys without a character are DELETE, HINT and HIDEKEYBOARD, which together with the
        // letters makes 36 keys.
        EXPECT_EQ(specials, 3);
        const auto& items = onScreenKeyboard::layout(c.wide);
        // The position of the first break equals the number of slots in the first row, empty ones
        // included.
        EXPECT_EQ(std::find(items.begin(), items.end(), std::string(onScreenKeyboard::BREAK)) - items.begin(), c.slots);
        // Wide: no gap at the row ends; narrow: one empty slot at each end.
        const auto& scr = d::screen();
        // The first row runs from Й to DELETE. Since at returns centres, half a key's width is
        // taken off or added to reach the outer edges.
        const double left = at(*kb, "Й").first - c.keyWidth / 2, right = at(*kb, "DELETE").first + c.keyWidth / 2;
        // In the narrow layout the empty slot takes a key and its gap, 21 + 2 = 23 units.
        const double gap = c.wide ? 0 : c.keyWidth + 2;
        EXPECT_NEAR(left, scr.screenOriginX() + gap, 0.01);
        EXPECT_NEAR(right, scr.screenOriginX() + scr.safeActualContentWidth() - gap, 0.01);
        // Takes the keyboard off the stage so that the next one is not drawn on top of it.
        kb->displayGroup->removeSelf();
    }
    // Values that draw no keys fall back to the flat, wide keyboard.
    for (auto [type, wide] : {std::pair{0, 5}, std::pair{7, 1}}) {
        // One pair has an unusable type as well as an unusable width, the other an unusable type
        // alone. Both must end up with the full set of 36 keys.
        auto kb = make(sceneOptions(type, wide));
        EXPECT_EQ(kb->keyboardType, 1);
        EXPECT_EQ(kb->wideKeyboard, 1);
        EXPECT_EQ(kb->keys().size(), 36u);
        kb->displayGroup->removeSelf();
    }
}

TEST_F(KeyboardTest, OptionValidationPrintsAndKeepsDefaults) {
    struct Case {
        const char* name;
        engine::Value value;
        const char* printed;  // "" when silent
    };
    // The cases cover a colour component above 255, a colour with four components, wrong types,
    // and numbers out of range. The last two options are refused without a message, so their
    // expected output is empty.
    const Case cases[] = {
        {"BGCOLOR", engine::Array{300, 0, 0}, "param BGCOLOR is wrong\n"},
        {"BGCOLOR", engine::Array{1, 2, 3, 4}, "param BGCOLOR is wrong\n"},
        {"FGCOLOR", "white", "param FGCOLOR is wrong\n"},
        {"ALPHA", 1.5, "param ALPHA is wrong\n"},
        {"KEY_SPACE", -1, "param KEY_SPACE is wrong\n"},
        {"TYPE", -2, "param TYPE is wrong\n"},
        {"WIDEKEYBOARD", "wide", "param WIDEKEYBOARD is wrong\n"},
        {"SHOWQUESTION", 1, "param SHOWQUESTION is wrong\n"},
        {"START_Y", "low", "param START_Y is wrong\n"},
        {"QBAR_HEIGHT", -5, ""},
        {"QBAR_FONTSIZE", 0, ""},
    };
    // Sets one option at a time and leaves the others out. Every default is then checked, so a bad
    // value may neither be kept nor spoil another setting.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Object o;
        o[c.name] = c.value;
        ::testing::internal::CaptureStdout();
        // Output is captured around the creation alone, so the comparison sees the complete text
        // that validation printed.
        auto kb = Keyboard::create(engine::Value(o));
        EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.printed);
        EXPECT_EQ(kb->btnBgColor, (std::array<double, 3>{125, 125, 125}));
        EXPECT_EQ(kb->btnFgColor, (std::array<double, 3>{255, 255, 255}));
        EXPECT_DOUBLE_EQ(kb->btnBgAlpha, 1);
        EXPECT_DOUBLE_EQ(kb->keySpace, 2);
        EXPECT_DOUBLE_EQ(kb->questionbar_height, 32);
        EXPECT_DOUBLE_EQ(kb->questionbar_text_size, 14);
        EXPECT_NEAR(kb->startY, d::screen().actualContentHeight() / 4, 1e-9);
    }
    // The defaults are drawn on a 0 to 255 scale, the scenes' fractions as they are.
    auto plain = make(engine::Value(engine::Object{}));
    // The default 125 becomes 125 / 255, about 0.49, and the default 255 for the label becomes 1.
    EXPECT_NEAR(plain->keys()[0]->background->fill.color.r, 125.0 / 255, 1e-9);
    EXPECT_NEAR(plain->keys()[0]->label->fill.color.r, 1, 1e-9);
    plain->displayGroup->removeSelf();
    auto scene = make();
    // The blue part 0.94 must arrive unchanged; dividing it by 255 as well would turn the keys
    // almost black.
    EXPECT_NEAR(scene->keys()[0]->background->fill.color.b, 0.94, 1e-9);
    EXPECT_NEAR(scene->keys()[0]->label->fill.color.r, 0, 1e-9);
}

TEST_F(KeyboardTest, HeightAndAFreshKeyboardIsHidden) {
    engine::Object o;
    o["START_Y"] = 426.75;
    o["QBAR_HEIGHT"] = 64;
    auto kb = Keyboard::create(engine::Value(o));
    kb->setMessage("до рисования");
    kb->drawKeyBoard();
    EXPECT_EQ(kb->questionbar_text->text(), "") << "setMessage before the drawing changes nothing";
    // The height counts from the top of the clue bar to the bottom of the stage: 569 - 426.75 =
    // 142.25 for the keys, plus 64 for the bar, gives 206.25.
    EXPECT_DOUBLE_EQ(kb->getKeyboardHeight(), 206.25);
    EXPECT_EQ(kb->getStatus(), "hide");
    h.advance(150);
    EXPECT_DOUBLE_EQ(kb->displayGroup->alpha, 0);
    // The point at y = 500 lies within the keyboard's area, below its start at 426.75. A false
    // result means that nothing took the touch.
    EXPECT_FALSE(d::touch::inject("began", 100, 500, 1)) << "a hidden keyboard takes no touches";
    // Lifts the finger again so that touch 1 does not stay down.
    d::touch::inject("ended", 100, 500, 1);
}

// Stands outside the fixture because it needs a harness of its own, with the iOS platform and a
// safe area set before the stage is built.
TEST(KeyboardHeight, BottomInsetOnAnIphone) {
    engine::system::SafeAreaInsets insets;
    insets.top = 44;
    insets.bottom = 34;
    engine::testing::HarnessOptions ho;
    ho.platform = "ios";
    ho.safeArea = insets;
    engine::testing::Harness h(ho);
    onScreenKeyboard::load();
    engine::Object o;
    o["START_Y"] = 426.75;
    o["QBAR_HEIGHT"] = 64;
    auto kb = Keyboard::create(engine::Value(o));
    kb->drawKeyBoard();
    // The bottom inset is subtracted from the height of the previous test: 206.25 - 34 = 172.25.
    EXPECT_DOUBLE_EQ(kb->getKeyboardHeight(), 206.25 - 34);
    // The rows end above the inset.
    auto* last = kb->findKey("Я");
    // Я is in the last row, so its lower edge stands for the whole keyboard.
    EXPECT_LE(last->group->contentBounds().yMax, d::screen().contentHeight - 34 + 1e-6);
}

TEST_F(KeyboardTest, EachKeysEventAndTheCurrentText) {
    auto kb = make();
    showNow(*kb);
    // Reads the text between press and release. This shows that getText already holds the letter
    // while the finger is down, although the event goes out on release.
    auto tapKey = [&](const std::string& what) {
        auto [x, y] = at(*kb, what);
        h.touch("began", x, y);
        std::string during = kb->getText();
        h.touch("ended", x, y);
        return during;
    };
    EXPECT_EQ(tapKey("Ж"), "Ж");
    // Press and release together send one event, not two.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].key, "Ж");
    EXPECT_EQ(kb->findKey("Ж")->character, "Ж");
    tapKey("Ё");
    EXPECT_EQ(heard.back().key, "Ё");
    tapKey("DELETE");
    EXPECT_TRUE(heard.back().deleteForwardFalse);
    EXPECT_EQ(heard.back().key, "");
    EXPECT_EQ(kb->getText(), "");
    // Types a letter first so that there is text to lose; otherwise the empty text seen by the
    // hint's listener would prove nothing.
    tapKey("Б");
    tapKey("HINT");
    EXPECT_TRUE(heard.back().touchHint);
    EXPECT_EQ(heard.back().textThen, "") << "emptied before the listener";
    tapKey("HIDEKEYBOARD");
    EXPECT_TRUE(heard.back().inputCompleted);
    EXPECT_EQ(heard.back().statusThen, "hide") << "hidden before the listener";
    h.advance(150);
    // The status changes at once but the opacity only after the fade, which is why time is
    // advanced before this check.
    EXPECT_DOUBLE_EQ(kb->displayGroup->alpha, 0);
    // A touch between keys lands on the panel and sends nothing.
    showNow(*kb);
    const size_t before = heard.size();
    auto* k1 = kb->findKey("Й");
    auto b = k1->group->contentBounds();
    // The gap between keys is 2 units wide, so one unit past the right edge of Й is its middle.
    // The tap returns true because the panel takes it, which keeps it from reaching anything
    // behind.
    EXPECT_TRUE(h.tap(b.xMax + 1, (b.yMin + b.yMax) / 2));
    EXPECT_EQ(heard.size(), before);
}

TEST_F(KeyboardTest, FlashAtFullAndPartialOpacity) {
    struct Case {
        double alpha, flashTo;
    };
    // A key at full opacity flashes by vanishing, since it cannot get any brighter; one at 0.4
    // flashes up to 1. In both cases the flash is a visible change.
    for (const Case& c : {Case{1, 0}, Case{0.4, 1}}) {
        SCOPED_TRACE(c.alpha);
        auto o = sceneOptions(1, 1);
        o["ALPHA"] = c.alpha;
        auto kb = make(o);
        showNow(*kb);
        auto* k = kb->findKey("А");
        EXPECT_DOUBLE_EQ(k->group->alpha, c.alpha);
        auto [x, y] = at(*kb, "А");
        h.touch("began", x, y);
        // The flash begins with the press itself, before any frame has run.
        EXPECT_DOUBLE_EQ(k->group->alpha, c.flashTo);
        // Still the key's own touch while it is invisible.
        h.touch("ended", x, y);
        // Taps again while the first flash is still going. The second letter must count, and the
        // key must return to its own opacity and not to the one it had mid-flash.
        h.touch("began", x, y);
        h.touch("ended", x, y);
        EXPECT_EQ(typed(), "АА");
        // Enough time for the flash to finish after the second tap.
        h.advance(260);
        EXPECT_DOUBLE_EQ(k->group->alpha, c.alpha);
        heard.clear();
        kb->displayGroup->removeSelf();
    }
}

TEST_F(KeyboardTest, ClueBarArrowsAndText) {
    for (bool arrows : {true, false}) {
        SCOPED_TRACE(arrows ? "with arrows" : "without arrows");
        auto kb = make(sceneOptions(1, 1, 64), arrows);
        EXPECT_EQ(kb->questionbar_arrows != nullptr, arrows);
        const double barWidth = kb->questionbar->width();
        // Without arrows the text still keeps clear of where they would be.
        EXPECT_NEAR(kb->questionbar_text->width(), barWidth - 2 * 48, 1e-9);
        EXPECT_DOUBLE_EQ(kb->questionbar_text->fontSize(), 20);
        if (arrows) {
            EXPECT_DOUBLE_EQ(kb->questionbar_arrow_next->width(), 48);
            EXPECT_DOUBLE_EQ(kb->questionbar_arrow_next->height(), 64);
            showNow(*kb);
            h.tap(kb->questionbar_arrow_next);
            h.tap(kb->questionbar_arrow_prev);
            // The next arrow carries the id "1" and the previous arrow "2"; whoever handles the
            // touches tells them apart by these.
            EXPECT_EQ(arrowIds, (std::vector<std::string>{"1", "2"}));
        }
        kb->setMessage("Река в Египте (3)");
        EXPECT_EQ(kb->questionbar_text->text(), "Река в Египте (3)");
        // The bar stands on the keys.
        const double barBottom = kb->questionbar->contentBounds().yMax;
        EXPECT_NEAR(barBottom, kb->findKey("Й")->group->contentBounds().yMin, 1e-6);
        kb->displayGroup->removeSelf();
    }
}

// A clue always lies inside the bar, on both bar heights: a long one is drawn
// smaller, down to a size that stays readable, then cut with "…"; a short one
// keeps the bar's own size.
TEST_F(KeyboardTest, LongCluesStayInsideTheBar) {
    // The size is counted in bytes, and Cyrillic letters take two each in UTF-8. One phrase is 43
    // bytes, so 21 repeats give 903 bytes, far more than either bar can hold even at the smallest
    // size.
    const std::string hostile = [] {
        std::string s;
        while (s.size() < 900) s += "очень длинное описание ";
        return s + "(9)";
    }();
    struct Case {
        std::string clue;
        bool shrinks, cut;
    };
    const Case cases[] = {
        {"Река в Египте (3)", false, false},
        {"Большая группа людей со сходными наследственными чертами (4)", true, false},
        {"Нота на первой добавочной линейке под скрипичным станом (2)", true, false},
        {hostile, true, true},
    };
    const auto dir = std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource))
                         .parent_path() / "screenshots" / "keyboard";
    std::filesystem::create_directories(dir);
    // The same clues are tried on both bars, each keyboard being reused for all cases so that one
    // message follows another.
    for (double qbar : {64.0, 32.0}) {
        auto kb = make(sceneOptions(1, 1, qbar));
        showNow(*kb);
        const double size = qbar == 64 ? 20 : 14;
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(static_cast<int>(qbar)) + " " + c.clue.substr(0, 40));
            kb->setMessage(c.clue);
            const auto text = kb->questionbar_text->contentBounds();
            const auto bar = kb->questionbar->contentBounds();
            // The small tolerance absorbs rounding in the positions.
            EXPECT_GE(text.yMin, bar.yMin - 1e-6);
            EXPECT_LE(text.yMax, bar.yMax + 1e-6);
            // Compares the width of the drawn text with that of its box, since a box inside the
            // bar does not by itself keep the text inside.
            EXPECT_LE(kb->questionbar_text->textWidth(), kb->questionbar_text->width() + 1e-6);
            EXPECT_EQ(kb->questionbar_text->fontSize() < size, c.shrinks);
            EXPECT_GE(kb->questionbar_text->fontSize(), Keyboard::kQuestionTextMinSize);
            const std::string shown = kb->questionbar_text->text();
            EXPECT_EQ(shown != c.clue, c.cut);
            if (c.cut) {
                // The ellipsis is one character but three bytes in UTF-8, so the last three bytes
                // are compared.
                EXPECT_EQ(shown.substr(shown.size() - 3), "…");
            }
        }
        kb->setMessage(cases[1].clue);
        h.advance(50);
        EXPECT_TRUE(h.screenshot((dir / ("longest-clue-bar" + std::to_string(static_cast<int>(qbar)) + ".png")).string()));
        kb->setMessage(cases[0].clue);
        // The reduced size must not stick: each message starts again from the bar's own size, 20
        // or 14.
        EXPECT_DOUBLE_EQ(kb->questionbar_text->fontSize(), size) << "a short clue after a long one";
        kb->displayGroup->removeSelf();
    }
}

TEST_F(KeyboardTest, ExtraClueBarButtons) {
    // Creates the keyboard directly instead of through make, because make draws at once and the
    // extra buttons have to be set before drawing.
    auto kb = Keyboard::create(sceneOptions(1, 1, 32), [](const d::TouchEvent&) { return true; });
    int pressed = 0;
    onScreenKeyboard::QuestionBarButtonsOptions bo;
    bo.align = "right";
    // Both buttons share one counter and ask for 100 by 100. They are expected to be scaled to the
    // bar's height of 32, which makes the group 64 wide.
    for (int i = 0; i < 2; ++i)
        bo.buttons.push_back({"Assets/Sprites/popup-close.png", 100, 100, [&](const d::TouchEvent& e) {
                                  if (e.phase == "ended") ++pressed;
                                  return true;
                              }});
    kb->setQuestionBarButtonsOptions(bo);
    kb->drawKeyBoard();
    showNow(*kb);
    ASSERT_TRUE(kb->questionbar_buttons);
    ASSERT_EQ(kb->questionbar_buttons->numChildren(), 2);
    EXPECT_DOUBLE_EQ(kb->questionbar_buttons->child(1)->width(), 32) << "a square of the bar's height";
    EXPECT_DOUBLE_EQ(kb->questionbar_buttons->contentWidth(), 64);
    const auto b = kb->questionbar_buttons->contentBounds();
    EXPECT_NEAR(b.xMax, kb->questionbar_arrow_next->contentBounds().xMin, 1e-6) << "right-aligned, left of the arrow";
    // The clue text moves left, away from the buttons.
    EXPECT_NEAR(kb->questionbar_text->x, d::screen().contentCenterX() - (24 + 32) / 2.0, 1e-9);
    // Children are numbered from 1, so this is the second button. The count of 1 shows that the
    // tap reached one button only.
    h.tap(kb->questionbar_buttons->child(2));
    EXPECT_EQ(pressed, 1);
}

// Typing with several fingers and through keyboard changes: judged by the
// letters that reach the listener.
TEST_F(KeyboardTest, ReliabilityTable) {
    // Has to be on before the cases run, because several of them hold down more than one finger at
    // a time.
    d::touch::setMultitouch(true);
    struct Case {
        const char* name;
        // The keyboard is passed by reference to its pointer so that a case can put a new one in
        // its place; the loop then destroys whichever is current.
        std::function<void(KeyboardTest&, std::shared_ptr<Keyboard>&)> run;
        std::string want;
    };
    auto xy = [](KeyboardTest& t, Keyboard& kb, const char* k) { return t.at(kb, k); };
    const Case cases[] = {
        {"two overlapping fingers",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             auto [kx, ky] = xy(t, *kb, "К");
             auto [ox, oy] = xy(t, *kb, "О");
             // The second finger goes down before the first is lifted, as in fast typing. Neither
             // letter may be lost or sent twice.
             t.h.touch("began", kx, ky, 1);
             t.h.touch("began", ox, oy, 2);
             t.h.touch("ended", kx, ky, 1);
             t.h.touch("ended", ox, oy, 2);
         },
         "КО"},
        {"three overlapping fingers, released out of order",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             auto [ax, ay] = xy(t, *kb, "Л");
             auto [bx, by] = xy(t, *kb, "У");
             auto [cx, cy] = xy(t, *kb, "Ч");
             t.h.touch("began", ax, ay, 1);
             t.h.touch("began", bx, by, 2);
             t.h.touch("began", cx, cy, 3);
             // The letters count in the order of release. The keys were pressed as Л, У, Ч but are
             // lifted as У, Ч, Л, and that is the expected text.
             t.h.touch("ended", bx, by, 2);
             t.h.touch("ended", cx, cy, 3);
             t.h.touch("ended", ax, ay, 1);
         },
         "УЧЛ"},
        {"30 taps 30 ms apart with double letters",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             const char* word[] = {"С", "С", "О", "О", "Р", "Р", "А", "А", "Е", "Е"};
             // Cycles three times through ten letters, with the touch id alternating between 1 and
             // 2. Each tap lasts 15 ms and is followed by 15 ms of rest, so a double letter falls
             // on a key whose flash is still running.
             for (int i = 0; i < 30; ++i) {
                 auto [x, y] = xy(t, *kb, word[i % 10]);
                 t.h.touch("began", x, y, 1 + i % 2);
                 t.h.advance(15);
                 t.h.touch("ended", x, y, 1 + i % 2);
                 t.h.advance(15);
             }
         },
         "ССООРРААЕЕССООРРААЕЕССООРРААЕЕ"},
        {"two taps on one key in one frame",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             auto [x, y] = xy(t, *kb, "Н");
             // No time passes between the two taps, so the second must not depend on a frame
             // having run since the first.
             t.h.touch("began", x, y, 1);
             t.h.touch("ended", x, y, 1);
             t.h.touch("began", x, y, 2);
             t.h.touch("ended", x, y, 2);
         },
         "НН"},
        {"a release off the key still counts for it",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             auto [x, y] = xy(t, *kb, "Ш");
             t.h.touch("began", x, y);
             // Moves 150 units up, well off the key. The key that took the press keeps the touch
             // until it is lifted.
             t.h.touch("moved", x, y - 150);
             t.h.touch("ended", x, y - 150);
         },
         "Ш"},
        {"a touch begun elsewhere and released on a key sends nothing",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             auto [x, y] = xy(t, *kb, "Щ");
             // At y = 100 the press is far above the keyboard. Sliding onto a key afterwards does
             // not make it that key's touch.
             t.h.touch("began", x, 100);
             t.h.touch("moved", x, y);
             t.h.touch("ended", x, y);
         },
         ""},
        {"a cancelled touch sends nothing",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             auto [x, y] = xy(t, *kb, "Ц");
             t.h.touch("began", x, y);
             t.h.touch("cancelled", x, y);
         },
         ""},
        {"a finger held while a new keyboard replaces the old",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             auto [x, y] = xy(t, *kb, "Г");
             t.h.touch("began", x, y);
             // The old keyboard goes while its key is held. The release must then send nothing
             // from either keyboard, and the later full tap must work, which leaves exactly one Г.
             kb->destroy();
             kb = t.make();
             kb->show();
             t.h.advance(50);
             t.h.touch("ended", x, y);
             t.h.advance(100);
             t.h.touch("began", x, y);
             t.h.touch("ended", x, y);
         },
         "Г"},
        {"show and hide in one frame",
         [&](KeyboardTest& t, std::shared_ptr<Keyboard>& kb) {
             // Calls made within one frame must not leave competing fades behind; the last call
             // decides both the status and the final opacity.
             kb->hide();
             kb->show();
             kb->hide();
             t.h.advance(150);
             EXPECT_EQ(kb->getStatus(), "hide");
             EXPECT_DOUBLE_EQ(kb->displayGroup->alpha, 0);
             kb->show();
             kb->hide();
             kb->show();
             auto [x, y] = xy(t, *kb, "Д");
             // Typed right after the last show, before its fade has run, so the letter must count
             // while the keyboard is still appearing.
             t.h.touch("began", x, y);
             t.h.touch("ended", x, y);
             t.h.advance(150);
             EXPECT_EQ(kb->getStatus(), "show");
             EXPECT_DOUBLE_EQ(kb->displayGroup->alpha, 1);
         },
         "Д"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared before each case so that the expected text covers that case alone.
        heard.clear();
        auto kb = make();
        kb->show();  // typed into at once, before its fade has run a frame
        c.run(*this, kb);
        EXPECT_EQ(typed(), c.want);
        kb->destroy();
        // Lets fades and timers of the destroyed keyboard run out, so that anything they did would
        // not fall into the next case.
        h.advance(200);
    }
}

TEST_F(KeyboardTest, ADestroyedKeyboardTakesNoTouches) {
    auto kb = make();
    showNow(*kb);
    auto [x, y] = at(*kb, "П");
    // Held weakly so that the test itself does not keep the group alive. Later either outcome is
    // accepted: already freed, or still in memory but removed from the stage.
    std::weak_ptr<d::DisplayObject> group = kb->displayGroup;
    kb->destroy();
    // Tapped straight after destroy, with no frame in between, so the keys must stop taking
    // touches at once.
    EXPECT_FALSE(h.tap(x, y));
    EXPECT_TRUE(heard.empty());
    h.advance(150);
    EXPECT_TRUE(!group.lock() || group.lock()->isRemoved());
    // A destroyed keyboard cannot be brought back; show leaves the status at "hide".
    kb->show();
    EXPECT_EQ(kb->getStatus(), "hide");
    // Drops the test's own pointer and taps again, in case a key left behind still tried to reach
    // its keyboard.
    kb.reset();
    EXPECT_FALSE(h.tap(x, y)) << "keys hold their keyboard weakly";
}

TEST_F(KeyboardTest, PhysicalKeys) {
    auto kb = make();
    // Physical keys are expected to reach the keyboard held here, so it is stored before the first
    // press and cleared at the end.
    keyboard() = kb;
    showNow(*kb);
    struct Case {
        const char* name;
        std::string keyName, text;
        std::string want;
        bool handled;
    };
    // The letter comes from the typed text and not from the key's name: the key named "a" with the
    // text "ф" gives Ф. Small letters are sent as capitals. Keys with no matching letter return
    // false and are left for others to handle.
    const Case cases[] = {
        {"lower-case letter", "ф", "ф", "Ф", true},
        {"upper-case letter", "Ф", "Ф", "Ф", true},
        {"ё as Ё", "ё", "ё", "Ё", true},
        {"a named key with its text", "a", "ф", "Ф", true},
        {"a digit", "1", "1", "", false},
        {"a Latin letter", "q", "q", "", false},
        {"Escape goes on", "back", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        EXPECT_EQ(h.pressKey(c.keyName, c.text), c.handled);
        EXPECT_EQ(typed(), c.want);
    }
    heard.clear();
    EXPECT_TRUE(h.pressKey("deleteBack"));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].deleteForwardFalse);
    // Enter does the same as the HIDEKEYBOARD key: it sends the completed event and hides the
    // keyboard.
    EXPECT_TRUE(h.pressKey("enter"));
    EXPECT_TRUE(heard.back().inputCompleted);
    EXPECT_EQ(kb->getStatus(), "hide");
    heard.clear();
    EXPECT_FALSE(h.pressKey("ж", "ж")) << "nothing acts while hidden";
    EXPECT_TRUE(heard.empty());
    showNow(*kb);
    auto field = engine::native::newTextField(nullptr, 160, 100, 200, 30);
    // The keyboard is visible again at this point, so the focus alone must keep the letter away
    // from it.
    engine::native::setKeyboardFocus(field.get());
    h.pressKey("ж", "ж");
    EXPECT_TRUE(heard.empty()) << "a focused text box takes the keys";
    // Giving up the focus returns the keys to the keyboard, which the next press confirms.
    engine::native::setKeyboardFocus(nullptr);
    h.pressKey("ж", "ж");
    EXPECT_EQ(typed(), "Ж");
    // A listener that replaces the keyboard mid-press (a scene hand-over).
    kb->setListener([&](KeyboardTouchEvent&) {
        // The new keyboard takes the slot while the old one is still handling its key press.
        keyboard() = make();
        return true;
    });
    // Lets go of the test's pointer, so the slot holds the old keyboard alone. When the listener
    // overwrites the slot, that keyboard loses this owner in the middle of its own event and the
    // press must still end normally with true.
    kb.reset();
    EXPECT_TRUE(h.pressKey("м", "м"));
    // Empties the slot so that no keyboard outlives the stage of this test.
    keyboard().reset();
}

TEST_F(KeyboardTest, Screenshots) {
    const auto dir = std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource))
                         .parent_path() / "screenshots" / "keyboard";
    std::filesystem::create_directories(dir);
    // A white sheet, centred on the stage and larger than it, is pushed behind everything so that
    // the pictures have an even background.
    auto bg = d::newRect(nullptr, 160, 284.5, 800, 1400);
    bg->setFillColor(1, 1, 1);
    bg->toBack();
    const std::string longest = "Струнный инструмент ангелов (4)";
    for (int type : {1, 2})
        for (int wide : {1, 0})
            for (double qbar : {32.0, 64.0}) {
                // Leaves out the narrow layout with the high bar, which makes three pictures for
                // each type and six in all.
                if (wide == 0 && qbar == 64) continue;
                auto kb = make(sceneOptions(type, wide, qbar));
                kb->setMessage(longest);
                showNow(*kb);
                // Builds names such as keyboard-type1-wide-bar32.png, so no picture overwrites
                // another.
                const std::string name = "keyboard-type" + std::to_string(type) + (wide ? "-wide" : "-narrow") +
                                         "-bar" + std::to_string(static_cast<int>(qbar)) + ".png";
                EXPECT_TRUE(h.screenshot((dir / name).string()));
                EXPECT_LE(kb->questionbar_text->textWidth(), kb->questionbar_text->width() + 1e-6);
                for (const auto& k : kb->keys())
                    if (k->character) {
                        // Only keys with a character are measured, to make sure that no letter is
                        // wider than its key, above all in the narrow layout with keys of 21
                        // units.
                        EXPECT_LE(k->label->width(), k->background->width());
                    }
                kb->displayGroup->removeSelf();
            }
}

}  // namespace
