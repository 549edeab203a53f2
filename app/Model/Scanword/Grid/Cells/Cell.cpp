/*
 * Reads the position and size shared by the kinds of cell from a parsed record, and names the view
 * states. Coordinates are asserted first, then read; a size that is not a number becomes 1, so a
 * bare x and y make a 1 × 1 cell.
 */
#include "Model/Scanword/Grid/Cells/Cell.h"

#include "Libs/TestLib/Utils.h"

namespace app::model {
namespace {

int whole(const engine::Value& v, int fallback) { return v.isNumber() ? static_cast<int>(v.asInt()) : fallback; }

}  // namespace

Cell::Cell(const engine::Value& record) {
    Utils::assertNumber(record.get("x"));
    Utils::assertNumber(record.get("y"));
    x_ = whole(record.get("x"), 0);
    y_ = whole(record.get("y"), 0);
    width_ = whole(record.get("width"), 1);
    height_ = whole(record.get("height"), 1);
}

// Uses new because std::make_unique cannot reach the protected constructor.
std::unique_ptr<Cell> Cell::create(const engine::Value& record) { return std::unique_ptr<Cell>(new Cell(record)); }

const char* stateName(int state) {
    switch (state) {
        case Cell::STATE_CELL::CLEAR: return "CLEAR";
        case Cell::STATE_CELL::SELECT: return "SELECT";
        case Cell::STATE_CELL::ACTIVE: return "ACTIVE";
        case Cell::STATE_CELL::LOCK: return "LOCK";
        case Cell::STATE_CELL::LOCK_AND_SELECT: return "LOCK_AND_SELECT";
        case Cell::STATE_CELL::LOCK_AND_ACTIVE: return "LOCK_AND_ACTIVE";
        default: return "?";
    }
}

}  // namespace app::model
