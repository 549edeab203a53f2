/*
 * Replays scripted player actions on one small crossword and compares the full stream of grid
 * manager events with recorded text. For each table row the test builds a fresh grid and manager,
 * applies the row's options, plays a setup and then a script through an EventLog, and compares
 * what the script produced. Letters, locks and the selection survive from setup to script, which
 * is how a row reaches its starting state. Positions are column then row, counted from 1. The
 * comparison is exact, so the order and the repetition of events are part of the expected
 * behaviour.
 */
#include "EventLog.h"

#include <sstream>

using namespace app::model;

namespace {

// Turns the comma-separated option names of a table row into the options struct. An empty list
// never enters the loop and gives the default options. Names are matched exactly and nothing is
// trimmed, so a space after a comma or a misspelt name would silently leave that option unset.
GridManagerOptions optionsFrom(const std::string& list) {
    GridManagerOptions o;
    std::stringstream in(list);
    // Splitting at each comma turns "autoAim,isUseNearQuestion" into two passes, one per name. The
    // tests below do not exclude each other, but a name can match just one of them.
    for (std::string name; std::getline(in, name, ',');) {
        // Decides where the cursor goes after the last letter of a word. With the cursor on (2,4),
        // the end of the word running from (2,2), typing Х writes it to (2,4) either way; the
        // cursor then lands on (2,2) with this option and stays on (2,4) without it.
        if (name == "infinityInput") o.infinityInput = true;
        // Makes cursor moves pass over locked letters. With (2,3) opened by a hint, typing Л at
        // (2,2) puts the cursor on (2,4). Without the option it stops on (2,3), and the next key
        // writes nothing and only moves it to (2,4). Backspace follows the same rule: with (2,2)
        // locked, erasing at (2,3) wraps to (2,4).
        if (name == "skipLockLetters") o.skipLockLetters = true;
        // Solving the selected word then selects another unsolved clue instead of keeping the
        // solved one. In reading order the clue after (3,1) is (4,1), and from (1,4), the last
        // one, the search wraps to (2,1). If no unsolved clue is left, the solved word stays
        // selected without a cursor.
        if (name == "autoAim") o.autoAim = true;
        // Affects backspace on the first letter of a word. The letter at (2,2) is erased in both
        // modes; the cursor then stays on (2,2) with this option and wraps to (2,4), the word's
        // last letter, without it.
        if (name == "stopDeleteFirstLetter") o.stopDeleteFirstLetter = true;
        // Makes autoAim pick by distance from the cell just typed in, not from the solved clue. К
        // at (4,4) is 3 from the clue at (4,1), sqrt(10) from (3,1) and sqrt(13) from (2,1) and
        // (1,2), so (4,1) wins. From Ж at (3,3) the remaining clues are all sqrt(5) away, and the
        // tie goes to (2,1), the first in reading order. With no unsolved clue left the selection
        // is dropped, unlike in reading order mode.
        if (name == "isUseNearQuestion") o.isUseNearQuestion = true;
    }
    return o;
}

// One row of the table. The fields are plain string pointers to literals, filled by position, so
// the order here must match the order in every row. Setup, script and events share one notation:
// commands are separated by "; " in the first two, and each comes back in the events as a line
// starting with "> ".
struct Golden {
    // States the rule that the row pins down, and identifies the row when it fails.
    const char* name;
    // A list for optionsFrom; the empty string stands for the default options.
    const char* options;
    // Brings the grid and the selection into the state the script needs. For instance, "tap 2 3;
    // hint; tap 2 1" first locks the middle letter of a word and then returns the cursor to its
    // first letter. A mistake here shows up only as wrong events of the script.
    const char* setup;   // its events are not compared
    // The same tap can mean different things depending on the setup. (4,2) is the first letter of
    // the word of clue (4,1) and the last of the word of (1,2). While it is empty, a tap selects
    // the word of (4,1); once Д has been typed there, the same tap selects the word of (1,2).
    const char* script;
    // Must match to the last character, including the newline after the final event. A command
    // with no effect still leaves its "> " line. Typing an ordinary letter reports the selected
    // word twice, while backspace and a key that solves the word report it at most once; these
    // repeats are expected. The rows write this text as raw strings with the delimiter ev because
    // clue texts such as "Часть лица (3)" contain a bracket followed by a quote, which would end a
    // raw string without a delimiter.
    const char* events;
};

// Options x actions on the cross fixture (see ScanwordFixture.h) -> the exact events.
const Golden kGolden[] = {
    {"a tap on a clue selects its word, cursor on the first letter",
     "", "", "tap 2 1",
     R"ev(> tap 2 1
changeState 2 1 SELECT
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
)ev"},
    {"taps on a crossing letter switch words and back",
     "", "", "tap 2 2; tap 2 2; tap 2 2",
     R"ev(> tap 2 2
changeState 2 2 SELECT
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
> tap 2 2
changeState 2 2 SELECT
changeState 2 1 CLEAR
changeState 2 2 CLEAR
changeState 2 3 CLEAR
changeState 2 4 CLEAR
changeState 1 2 SELECT
changeQuestion "Замёрзшая вода (3)"
changeState 2 2 SELECT
changeState 3 2 SELECT
changeState 4 2 SELECT
highlightAnswerBorder 2 2 4 2
changeState 2 2 ACTIVE
> tap 2 2
changeState 2 2 SELECT
changeState 1 2 CLEAR
changeState 2 2 CLEAR
changeState 3 2 CLEAR
changeState 4 2 CLEAR
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
)ev"},
    {"a second tap on a letter of one word keeps the word",
     "", "tap 2 3", "tap 2 3",
     R"ev(> tap 2 3
changeState 2 3 SELECT
changeState 2 1 CLEAR
changeState 2 2 CLEAR
changeState 2 3 CLEAR
changeState 2 4 CLEAR
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
)ev"},
    {"a crossing letter that is its slot-1 word's first empty letter selects that word",
     "", "tap 1 4", "tap 4 2",
     R"ev(> tap 4 2
changeState 4 2 SELECT
changeState 1 4 CLEAR
changeState 2 4 CLEAR
changeState 3 4 CLEAR
changeState 4 4 CLEAR
changeState 4 1 SELECT
changeQuestion "Причал для ремонта судов (3)"
changeState 4 2 SELECT
changeState 4 3 SELECT
changeState 4 4 SELECT
highlightAnswerBorder 4 2 4 4
changeState 4 2 ACTIVE
)ev"},
    {"otherwise a crossing letter selects its slot-2 word",
     "", "tap 4 1; key Д; tap 1 4", "tap 4 2",
     R"ev(> tap 4 2
changeState 4 2 SELECT
changeState 1 4 CLEAR
changeState 2 4 CLEAR
changeState 3 4 CLEAR
changeState 4 4 CLEAR
changeState 1 2 SELECT
changeQuestion "Замёрзшая вода (3)"
changeState 2 2 SELECT
changeState 3 2 SELECT
changeState 4 2 SELECT
highlightAnswerBorder 2 2 4 2
changeState 4 2 ACTIVE
)ev"},
    {"a picture clue zooms between unselect and select",
     "", "tap 2 1", "tap 3 1",
     R"ev(> tap 3 1
changeState 3 1 SELECT
changeState 2 1 CLEAR
changeState 2 2 CLEAR
changeState 2 3 CLEAR
changeState 2 4 CLEAR
zoomImage puzzles/cross/hedgehog.jpg
changeState 3 1 SELECT
changeQuestion "картинка (2)"
changeState 3 2 SELECT
changeState 3 3 SELECT
highlightAnswerBorder 3 2 3 3
changeState 3 2 ACTIVE
)ev"},
    {"a tap on an empty position keeps the selection",
     "", "tap 2 1", "tap 1 1; key Л",
     R"ev(> tap 1 1
changeState 1 1 SELECT
error dataCellIsNil 1 1
> key Л
changeTextCell 2 2 "Л"
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
)ev"},
    {"a solved clue tapped leaves no cursor and keys do nothing",
     "", "tap 3 1; key Ё; key Ж", "tap 3 1; key А; hint; back",
     R"ev(> tap 3 1
changeState 3 1 SELECT
changeState 3 1 LOCK
changeState 3 2 LOCK
changeState 3 3 LOCK
zoomImage puzzles/cross/hedgehog.jpg
> key А
> hint
> back
)ev"},
    {"typing at the end of a word stays there without infinityInput",
     "", "tap 2 1; key Х; key Х", "key Х",
     R"ev(> key Х
changeTextCell 2 4 "Х"
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 4 ACTIVE
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 4 ACTIVE
)ev"},
    {"typing at the end of a word wraps with infinityInput",
     "infinityInput", "tap 2 1; key Х; key Х", "key Х",
     R"ev(> key Х
changeTextCell 2 4 "Х"
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
)ev"},
    {"skipLockLetters jumps over a locked letter",
     "skipLockLetters", "tap 2 3; hint; tap 2 1", "key Л; key Б",
     R"ev(> key Л
changeTextCell 2 2 "Л"
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 LOCK_AND_SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 4 ACTIVE
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 LOCK_AND_SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 4 ACTIVE
> key Б
changeTextCell 2 4 "Б"
changeState 2 1 LOCK
changeState 2 2 LOCK
changeState 2 3 LOCK
changeState 2 4 LOCK
questionComplete 1/5
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 LOCK_AND_SELECT
changeState 2 3 LOCK_AND_SELECT
changeState 2 4 LOCK_AND_SELECT
highlightAnswerBorder 2 2 2 4
)ev"},
    {"without skipLockLetters a locked cursor drops the letter and moves on",
     "", "tap 2 3; hint; tap 2 1", "key Л; key Ы",
     R"ev(> key Л
changeTextCell 2 2 "Л"
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 LOCK_AND_SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 LOCK_AND_ACTIVE
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 LOCK_AND_SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 LOCK_AND_ACTIVE
> key Ы
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 LOCK_AND_SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 4 ACTIVE
)ev"},
    {"backspace erases and steps back, wrapping from the first letter",
     "", "tap 2 1; key Л", "back; back",
     R"ev(> back
changeTextCell 2 3 ""
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
> back
changeTextCell 2 2 ""
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 4 ACTIVE
)ev"},
    {"backspace stays on the first letter with stopDeleteFirstLetter",
     "stopDeleteFirstLetter", "tap 2 1; key Л", "back; back",
     R"ev(> back
changeTextCell 2 3 ""
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
> back
changeTextCell 2 2 ""
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
)ev"},
    {"backspace with skipLockLetters wraps to the last unlocked letter",
     "skipLockLetters", "tap 2 2; hint; tap 2 4", "back; back",
     R"ev(> back
changeTextCell 2 4 ""
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 LOCK_AND_SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
> back
changeTextCell 2 3 ""
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 LOCK_AND_SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 4 ACTIVE
)ev"},
    {"a hint announces, then enters the letter",
     "", "tap 2 1", "hint",
     R"ev(> hint
insertHintLetter 2 2 0/5
changeTextCell 2 2 "Л"
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 LOCK_AND_SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 LOCK_AND_SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
)ev"},
    {"a hint on a locked letter only enters it",
     "", "tap 2 1; hint; tap 2 2", "hint",
     R"ev(> hint
changeTextCell 2 2 "Л"
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 LOCK_AND_SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 LOCK_AND_SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 3 ACTIVE
)ev"},
    {"solving the selected word without autoAim keeps it, Ё shown as Е",
     "", "tap 3 1; key Ё", "key Ж",
     R"ev(> key Ж
changeTextCell 3 3 "Ж"
changeTextCell 3 2 "Е"
changeState 3 1 LOCK
changeState 3 2 LOCK
changeState 3 3 LOCK
questionComplete 1/5
changeState 3 1 SELECT
changeQuestion "картинка (2)"
changeState 3 2 LOCK_AND_SELECT
changeState 3 3 LOCK_AND_SELECT
highlightAnswerBorder 3 2 3 3
)ev"},
    {"autoAim in reading order takes the next unsolved clue",
     "autoAim", "tap 3 1; key Ё", "key Ж",
     R"ev(> key Ж
changeTextCell 3 3 "Ж"
changeTextCell 3 2 "Е"
changeState 3 1 LOCK
changeState 3 2 LOCK
changeState 3 3 LOCK
questionComplete 1/5
changeState 4 1 SELECT
changeQuestion "Причал для ремонта судов (3)"
changeState 4 2 SELECT
changeState 4 3 SELECT
changeState 4 4 SELECT
highlightAnswerBorder 4 2 4 4
changeState 4 2 ACTIVE
)ev"},
    {"autoAim in reading order wraps from the top",
     "autoAim", "tap 1 4; key Б; key А", "key К",
     R"ev(> key К
changeTextCell 4 4 "К"
changeState 1 4 LOCK
changeState 2 4 LOCK
changeState 3 4 LOCK
changeState 4 4 LOCK
questionComplete 1/5
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 LOCK_AND_SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
)ev"},
    {"autoAim nearest: a tie goes to the earlier clue",
     "autoAim,isUseNearQuestion", "tap 3 1; key Ё", "key Ж",
     R"ev(> key Ж
changeTextCell 3 3 "Ж"
changeTextCell 3 2 "Е"
changeState 3 1 LOCK
changeState 3 2 LOCK
changeState 3 3 LOCK
questionComplete 1/5
changeState 2 1 SELECT
changeQuestion "Часть лица (3)"
changeState 2 2 SELECT
changeState 2 3 SELECT
changeState 2 4 SELECT
highlightAnswerBorder 2 2 2 4
changeState 2 2 ACTIVE
)ev"},
    {"autoAim nearest takes the nearest unsolved clue",
     "autoAim,isUseNearQuestion", "tap 1 4; key Б; key А", "key К",
     R"ev(> key К
changeTextCell 4 4 "К"
changeState 1 4 LOCK
changeState 2 4 LOCK
changeState 3 4 LOCK
changeState 4 4 LOCK
questionComplete 1/5
changeState 4 1 SELECT
changeQuestion "Причал для ремонта судов (3)"
changeState 4 2 SELECT
changeState 4 3 SELECT
changeState 4 4 LOCK_AND_SELECT
highlightAnswerBorder 4 2 4 4
changeState 4 2 ACTIVE
)ev"},
    {"one letter completes two words",
     "", "tap 2 1; key Л; key О; tap 3 4; key А; key К; tap 2 4", "key Б",
     R"ev(> key Б
changeTextCell 2 4 "Б"
changeState 2 1 LOCK
changeState 2 2 LOCK
changeState 2 3 LOCK
changeState 2 4 LOCK
changeState 1 4 LOCK
changeState 2 4 LOCK
changeState 3 4 LOCK
changeState 4 4 LOCK
questionComplete 2/5
changeState 1 4 SELECT
changeQuestion "Сосуд-для воды (3)"
changeState 2 4 LOCK_AND_SELECT
changeState 3 4 LOCK_AND_SELECT
changeState 4 4 LOCK_AND_SELECT
highlightAnswerBorder 2 4 4 4
)ev"},
    {"solving a crossing word moves to the next empty letter of the selected one",
     "", "tap 3 3; key Ж; tap 1 2", "key Л; key Ё",
     R"ev(> key Л
changeTextCell 2 2 "Л"
changeState 1 2 SELECT
changeQuestion "Замёрзшая вода (3)"
changeState 2 2 SELECT
changeState 3 2 SELECT
changeState 4 2 SELECT
highlightAnswerBorder 2 2 4 2
changeState 3 2 ACTIVE
changeState 1 2 SELECT
changeQuestion "Замёрзшая вода (3)"
changeState 2 2 SELECT
changeState 3 2 SELECT
changeState 4 2 SELECT
highlightAnswerBorder 2 2 4 2
changeState 3 2 ACTIVE
> key Ё
changeTextCell 3 2 "Ё"
changeTextCell 3 2 "Е"
changeState 3 1 LOCK
changeState 3 2 LOCK
changeState 3 3 LOCK
questionComplete 1/5
changeState 1 2 SELECT
changeQuestion "Замёрзшая вода (3)"
changeState 2 2 SELECT
changeState 3 2 LOCK_AND_SELECT
changeState 4 2 SELECT
highlightAnswerBorder 2 2 4 2
changeState 4 2 ACTIVE
)ev"},
    {"the last word in reading order stays selected",
     "autoAim", "tap 2 1; key Л; key О; key Б; tap 3 1; key Ё; key Ж; tap 4 1; key Д; key О; key К; tap 3 4", "key А",
     R"ev(> key А
changeTextCell 3 4 "А"
changeState 1 4 LOCK
changeState 2 4 LOCK
changeState 3 4 LOCK
changeState 4 4 LOCK
questionComplete 5/5
changeState 1 4 SELECT
changeQuestion "Сосуд-для воды (3)"
changeState 2 4 LOCK_AND_SELECT
changeState 3 4 LOCK_AND_SELECT
changeState 4 4 LOCK_AND_SELECT
highlightAnswerBorder 2 4 4 4
)ev"},
    {"the last word in nearest mode leaves nothing selected",
     "autoAim,isUseNearQuestion", "tap 2 1; key Л; key О; key Б; tap 3 1; key Ё; key Ж; tap 4 1; key Д; key О; key К; tap 3 4", "key А; key Б",
     R"ev(> key А
changeTextCell 3 4 "А"
changeState 1 4 LOCK
changeState 2 4 LOCK
changeState 3 4 LOCK
changeState 4 4 LOCK
questionComplete 5/5
> key Б
)ev"},
    {"next then previous returns to the word",
     "", "tap 4 1", "next; prev",
     R"ev(> next
changeState 4 1 CLEAR
changeState 4 2 CLEAR
changeState 4 3 CLEAR
changeState 4 4 CLEAR
changeState 1 2 SELECT
changeQuestion "Замёрзшая вода (3)"
changeState 2 2 SELECT
changeState 3 2 SELECT
changeState 4 2 SELECT
highlightAnswerBorder 2 2 4 2
changeState 2 2 ACTIVE
> prev
changeState 1 2 CLEAR
changeState 2 2 CLEAR
changeState 3 2 CLEAR
changeState 4 2 CLEAR
changeState 4 1 SELECT
changeQuestion "Причал для ремонта судов (3)"
changeState 4 2 SELECT
changeState 4 3 SELECT
changeState 4 4 SELECT
highlightAnswerBorder 4 2 4 4
changeState 4 2 ACTIVE
)ev"},
    {"next and previous keep the only unsolved word",
     "", "tap 2 1; key Л; key О; key Б; tap 3 1; key Ё; key Ж; tap 4 1; key Д; key О; key К; tap 3 4", "next; prev",
     R"ev(> next
changeState 1 4 CLEAR
changeState 2 4 LOCK
changeState 3 4 CLEAR
changeState 4 4 LOCK
changeState 1 4 SELECT
changeQuestion "Сосуд-для воды (3)"
changeState 2 4 LOCK_AND_SELECT
changeState 3 4 SELECT
changeState 4 4 LOCK_AND_SELECT
highlightAnswerBorder 2 4 4 4
changeState 3 4 ACTIVE
> prev
changeState 1 4 CLEAR
changeState 2 4 LOCK
changeState 3 4 CLEAR
changeState 4 4 LOCK
changeState 1 4 SELECT
changeQuestion "Сосуд-для воды (3)"
changeState 2 4 LOCK_AND_SELECT
changeState 3 4 SELECT
changeState 4 4 LOCK_AND_SELECT
highlightAnswerBorder 2 4 4 4
changeState 3 4 ACTIVE
)ev"},
};

}  // namespace

// Runs every row from scratch. To add a behaviour, add a row to the table; the loop needs no
// change. When an event sequence changes on purpose, each row that passes through it has to be
// updated, since even events unrelated to the row's name are compared.
TEST_F(ScanwordTest, GridManagerEventSequences) {
    for (const Golden& g : kGolden) {
        // Adds the row's name to any failure inside this pass; without it all rows would fail at
        // the same source line and could not be told apart.
        SCOPED_TRACE(g.name);
        // A new grid for each row, because typed letters and locks are stored in its cells and
        // would leak into the next row. It is declared before the manager, which gets only a raw
        // pointer, so it is destroyed after the manager.
        auto grid = build("cross");
        EventLog log;
        auto m = GridManager::create(grid.get(), log.listener());
        // Comes before the setup, so that the setup's cursor moves already follow the row's
        // options.
        m->setOptions(optionsFrom(g.options));
        // The returned text is dropped on purpose; only the effect on the grid and the manager
        // matters.
        log.run(*m, g.setup);
        // The second run returns just the lines of its own commands, so nothing from the setup
        // appears here even though the log is shared. EXPECT rather than ASSERT lets the remaining
        // rows run after a mismatch.
        EXPECT_EQ(log.run(*m, g.script), g.events);
    }
}
