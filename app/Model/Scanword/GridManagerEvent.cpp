/*
 * Renders an event as one line of text, starting with its type and adding just the fields that
 * type uses; an unknown type gives its bare name.
 */
#include "Model/Scanword/GridManagerEvent.h"

#include "Model/Scanword/Grid/Cells/Letter.h"

namespace app::model {
namespace {

std::string xy(int x, int y) { return std::to_string(x) + " " + std::to_string(y); }

}  // namespace

std::string GridManagerEvent::toString() const {
    std::string s = type;
    if (type == "changeState") {
        s += " " + xy(x, y) + " " + stateName(state);
    } else if (type == "changeTextCell") {
        s += " " + xy(x, y) + " \"" + text + "\"";
        // Present for numbered cells only: number 7, locked, at column 3 and row 1 ends in "#7
        // lock".
        if (params) s += " #" + std::to_string(params->number) + (params->isLock ? " lock" : "");
    } else if (type == "changeQuestion") {
        s += " \"" + text + "\"";
    } else if (type == "highlightAnswerBorder") {
        s += " " + xy(cellX1, cellY1) + " " + xy(cellX2, cellY2);
    } else if (type == "zoomImage") {
        s += " " + filename;
    } else if (type == "insertHintLetter") {
        for (const Letter* l : letters) s += " " + xy(l->getX(), l->getY());
        // The numbered-letter engine sends hints without counts, so they are left out here instead
        // of being printed as 0/0.
        if (countCompleted) s += " " + std::to_string(*countCompleted) + "/" + std::to_string(countTotal.value_or(0));
    } else if (type == "questionComplete") {
        s += " " + std::to_string(countCompleted.value_or(0)) + "/" + std::to_string(countTotal.value_or(0));
    } else if (type == "error") {
        s += " " + name + " " + xy(x, y);
    }
    return s;
}

}  // namespace app::model
