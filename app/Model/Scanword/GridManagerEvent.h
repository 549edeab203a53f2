#pragma once
// What the input engine tells its listener, and what it is given as input.
#include <optional>
#include <string>
#include <vector>

namespace app::model {

class Letter;

// Extra fields of "changeTextCell" in the numbered-letter engine.
struct CellTextParams {
    int number = 0;
    bool isLock = false;
    bool operator==(const CellTextParams&) const = default;
};

// One event; which fields are filled depends on `type`:
// "changeState" x y state · "changeTextCell" x y text [params] ·
// "changeQuestion" text · "highlightAnswerBorder" cellX1 cellY1 cellX2 cellY2 ·
// "zoomImage" filename · "insertHintLetter" letters [countCompleted countTotal] ·
// "questionComplete" countCompleted countTotal · "error" name x y.
// x and y are a column and a row counted from 1.
struct GridManagerEvent {
    std::string type;
    int x = 0;
    int y = 0;
    int state = 0;
    std::string text;
    std::optional<CellTextParams> params;
    int cellX1 = 0;
    int cellY1 = 0;
    int cellX2 = 0;
    int cellY2 = 0;
    std::string filename;
    std::vector<Letter*> letters;
    std::optional<int> countCompleted;
    std::optional<int> countTotal;
    std::string name;

    // One line, e.g. "changeState 2 1 SELECT" or "changeTextCell 3 1 \"К\"".
    std::string toString() const;
};

// The input of insertLetter: {type "letter", letter} or {type "customEvent",
// name "hint" | "backspace"}; anything else is ignored.
struct KeyboardEvent {
    std::string type;
    std::string letter;
    std::string name;

    static KeyboardEvent typed(std::string letter) { return {"letter", std::move(letter), ""}; }
    static KeyboardEvent hint() { return {"customEvent", "", "hint"}; }
    static KeyboardEvent backspace() { return {"customEvent", "", "backspace"}; }
};

}  // namespace app::model
