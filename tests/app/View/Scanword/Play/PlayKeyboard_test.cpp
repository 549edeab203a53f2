// The play scenes' keyboard: the options it is made with, its keys turned into
// keyboard events, and typing through it into a real input engine, judged by
// the letters that land in the grid.
#include <gtest/gtest.h>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManager.h"
#include "Model/Scanword/ParserDataJson.h"
#include "View/Scanword/PlayKeyboard.h"
#include "engine/display/Screen.h"
#include "engine/display/Touch.h"
#include "engine/testing/Harness.h"

namespace {

namespace d = engine::display;
namespace PK = View::Scanword::PlayKeyboard;
using app::model::KeyboardEvent;

TEST(PlayKeyboard, OnlyValuesThatDrawKeysArePassed) {
    engine::testing::Harness h;
    struct Case {
        std::optional<double> type, wide;
        int wantType, wantWide;
    };
    // Type and width are checked separately. A type other than 1 or 2 becomes 1, and a width other
    // than 0 or 1 becomes 0, as does a missing value; in the last row the bad type is replaced
    // while the good width is kept.
    const Case cases[] = {
        {2, 1, 2, 1}, {1, 0, 1, 0}, {0, 5, 1, 0}, {3, 2, 1, 0}, {std::nullopt, std::nullopt, 1, 0}, {-1, 1, 1, 1},
    };
    for (const auto& c : cases) {
        auto o = PK::keyboardOptions({c.type, c.wide, 32, 14});
        EXPECT_EQ(o.get("TYPE").asNumber(), c.wantType);
        EXPECT_EQ(o.get("WIDEKEYBOARD").asNumber(), c.wantWide);
    }
    auto o = PK::keyboardOptions({1, 1, 64, 20});
    // The keyboard starts a quarter of the screen height above the bottom: 569 - 142.25 = 426.75.
    EXPECT_DOUBLE_EQ(o.get("START_Y").asNumber(), 569 - 569 / 4.0);
    // The third argument is the arrow height, and the width is three quarters of it: 64 gives 48.
    // The fourth is passed on as the font size.
    EXPECT_DOUBLE_EQ(o.get("QBAR_ARROWS_SIZE").get("width").asNumber(), 48);
    EXPECT_DOUBLE_EQ(o.get("QBAR_ARROWS_SIZE").get("height").asNumber(), 64);
    EXPECT_DOUBLE_EQ(o.get("QBAR_FONTSIZE").asNumber(), 20);
}

// A row of five letters under one clue, typed through the on-screen keys.
class Typing : public ::testing::Test {
public:
    void SetUp() override {
        onScreenKeyboard::load();
        // Needed for the cases where a second key goes down before the first is released.
        d::touch::setMultitouch(true);
        make();
    }
    void make() {
        kb = PK::createKeyboard({1, 1, 32, 14}, {}, [this](const KeyboardEvent& e) {
            // Letters are recorded as themselves and other keys by name, so one list shows the
            // whole order of typing.
            events.push_back(e.type == "letter" ? e.letter : e.name);
            // The manager does not exist until restart() has run, so a test must call that before
            // it types. The lambda reads the member at each key, which lets one keyboard serve
            // every new puzzle.
            manager->insertLetter(e);
        });
        // A keyboard is created hidden, so its keys have to be shown before they can be tapped.
        kb->show();
    }
    // A fresh puzzle with the cursor on its first letter.
    void restart() {
        auto parsed = app::model::ParserDataJson::parseText(R"([
[1, "Слово", 0, 0, 1, 1, "КОЛОС", 1, 0, "h", 1],
[null, "", 1, 0], [null, "", 2, 0], [null, "", 3, 0], [null, "", 4, 0], [null, "", 5, 0]])",
                                                            "p/", "p/data.json");
        descriptors = std::move(parsed.descriptors);
        // The manager works on a plain pointer to the grid, so it is dropped before the next line
        // destroys the old grid.
        manager.reset();
        grid = app::model::GridCreator::create(descriptors, app::model::CellBuilders::plain());
        manager = app::model::GridManager::create(grid.get(), [](const auto&) {});
        // Puts the cursor on the first letter; column 1 holds the clue. Events are cleared
        // afterwards, so a test sees its own keys alone.
        manager->tapCell(2, 1);
        events.clear();
    }
    std::string inGrid() const {
        std::string s;
        for (int x = 2; x <= 6; ++x) {
            const auto& c = grid->getCell(x, 1)->asLetter()->getUserChar();
            // A dot marks an empty cell, so a gap shows up in its place: two letters typed read
            // КО... in the result.
            s += c.empty() ? "." : c;
        }
        return s;
    }
    std::pair<double, double> at(const std::string& what) {
        // Asks for the current keyboard at every call, so the position is also right after make()
        // has replaced it.
        auto b = keyboard()->findKey(what)->group->contentBounds();
        return {(b.xMin + b.xMax) / 2, (b.yMin + b.yMax) / 2};
    }
    // Members are destroyed in reverse order: the manager goes before the grid it points to, and
    // the harness goes last.
    engine::testing::Harness h;
    engine::Array descriptors;
    std::unique_ptr<app::model::GridCreator> grid;
    std::unique_ptr<app::model::GridManager> manager;
    std::shared_ptr<onScreenKeyboard::Keyboard> kb;
    std::vector<std::string> events;
};

TEST_F(Typing, EachKeySendsItsEvent) {
    restart();
    auto tapKey = [&](const std::string& k) {
        auto [x, y] = at(k);
        h.touch("began", x, y);
        h.touch("ended", x, y);
    };
    tapKey("К");
    tapKey("О");
    tapKey("DELETE");
    tapKey("HINT");
    tapKey("HIDEKEYBOARD");
    // Four events for five taps: the hide key closes the keyboard without sending one. It is
    // tapped last, because the others need the keys on screen.
    EXPECT_EQ(events, (std::vector<std::string>{"К", "О", "backspace", "hint"}));
    EXPECT_EQ(keyboard()->getStatus(), "hide");
}

TEST_F(Typing, ReliabilityTable) {
    struct Case {
        const char* name;
        std::function<void(Typing&)> run;
        std::string want;
    };
    const Case cases[] = {
        {"overlapping touches type each their own key",
         [](Typing& t) {
             auto [kx, ky] = t.at("К");
             auto [ox, oy] = t.at("О");
             t.h.touch("began", kx, ky, 1);
             // The second key goes down while the first is held; neither touch may cancel the
             // other.
             t.h.touch("began", ox, oy, 2);
             t.h.touch("ended", kx, ky, 1);
             t.h.touch("ended", ox, oy, 2);
         },
         "КО..."},
        {"three fingers",
         [](Typing& t) {
             auto [kx, ky] = t.at("К");
             auto [ox, oy] = t.at("О");
             auto [lx, ly] = t.at("Л");
             t.h.touch("began", kx, ky, 1);
             t.h.touch("ended", kx, ky, 1);
             t.h.touch("began", ox, oy, 1);
             t.h.touch("began", lx, ly, 2);
             t.h.touch("ended", ox, oy, 1);
             // A third finger presses О again while Л is still held. The same key must count
             // twice, once for each touch.
             t.h.touch("began", ox, oy, 3);
             t.h.touch("ended", lx, ly, 2);
             t.h.touch("ended", ox, oy, 3);
         },
         "КОЛО."},
        {"fast taps 30 ms apart",
         [](Typing& t) {
             for (const char* k : {"К", "О", "Л", "О", "С"}) {
                 auto [x, y] = t.at(k);
                 t.h.touch("began", x, y);
                 // 15 ms down and 15 ms up for each key, so the whole word takes 150 ms and no tap
                 // may be lost to a pause between keys.
                 t.h.advance(15);
                 t.h.touch("ended", x, y);
                 t.h.advance(15);
             }
         },
         "КОЛОС"},
        {"a touch begun on the grid and released on a key",
         [](Typing& t) {
             auto [x, y] = t.at("К");
             // The touch starts above the keyboard, whose top is at about 427. A key needs the
             // touch to begin on it, so sliding there and letting go types nothing.
             t.h.touch("began", x, 100);
             t.h.touch("moved", x, y);
             t.h.touch("ended", x, y);
         },
         "....."},
        {"a held key while the scene makes a new keyboard",
         [](Typing& t) {
             auto [x, y] = t.at("К");
             t.h.touch("began", x, y);
             // The old keyboard disappears under the finger. Its pending key must not be typed,
             // and the release must not press the same key on the new one.
             t.make();
             t.h.advance(50);
             t.h.touch("ended", x, y);
             t.h.advance(150);
             // The new keyboard has to accept touches as usual, so this О becomes the first
             // letter.
             auto [ox, oy] = t.at("О");
             t.h.touch("began", ox, oy);
             t.h.touch("ended", ox, oy);
         },
         "О...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh grid and an empty event list for every case; the keyboard carries over from one
        // case to the next.
        restart();
        c.run(*this);
        EXPECT_EQ(inGrid(), c.want) << ::testing::PrintToString(events);
    }
}

TEST_F(Typing, PhysicalKeysTakeTheSamePath) {
    restart();
    // Lower-case input arrives as the capital letters the grid uses.
    h.typeText("кол");
    // Takes the Л away again, so the three letters that follow fill cells 3 to 5. Without it the
    // word would not come out as КОЛОС.
    h.pressKey("deleteBack");
    h.typeText("ЛОС");
    EXPECT_EQ(inGrid(), "КОЛОС");
    EXPECT_EQ(events, (std::vector<std::string>{"К", "О", "Л", "backspace", "Л", "О", "С"}));
    h.pressKey("enter");
    EXPECT_EQ(keyboard()->getStatus(), "hide");
}

TEST_F(Typing, ANewKeyboardReplacesTheOld) {
    // Holding the old keyboard keeps the object alive, so its destroyed state can be read after
    // the replacement.
    auto old = keyboard();
    make();
    EXPECT_NE(keyboard(), old);
    EXPECT_TRUE(old->isDestroyed());
    // Empty options and no callbacks are accepted. Without a call to show() the new keyboard stays
    // hidden, yet it is already the current one.
    auto fresh = PK::createKeyboard({}, {}, {});
    EXPECT_EQ(fresh->getStatus(), "hide");
    EXPECT_EQ(keyboard(), fresh);
}

}  // namespace
