/*
 * Builds the grid of one puzzle from its parsed entries, then answers lookups and saves or
 * restores progress. create works in ordered passes: measure the grid, place letters and clues,
 * list the clues, then run each answer over its letters and link both ways. The cell table and the
 * links are plain pointers to cells kept alive by the creator's own list, so they must not outlive
 * it. Progress lives in the cells' locks and shown letters.
 */
#include "Model/Scanword/GridCreator.h"

#include <cmath>
#include <limits>

#include "Libs/TestLib/Utils.h"
#include "Model/Scanword/Grid/Cells/LetterFantom.h"
#include "Model/Scanword/Grid/Cells/QuestionFantom.h"
#include "engine/core/Error.h"
#include "engine/data/Utf8.h"

namespace app::model {
namespace {

[[noreturn]] void buildError(const std::string& what) { throw engine::Error("grid: " + what); }

// A coordinate or size of a downloaded file: a whole number from 1 to limit.
int checkedWhole(const engine::Value& v, const char* what, size_t entry, int limit) {
    // Compared as a double before the cast, so 2.5, 0 and values too large for an int are refused
    // instead of being cut. NaN fails too, as it never equals itself.
    const double d = v.asNumber();
    if (!v.isNumber() || std::floor(d) != d || d < 1 || d > limit)
        buildError(std::string(what) + " of entry " + std::to_string(entry) + " is " + v.toString() +
                   ", not a whole number from 1 to " + std::to_string(limit));
    return static_cast<int>(d);
}

}  // namespace

CellBuilders CellBuilders::plain() { return {&Letter::create, &Question::create}; }
CellBuilders CellBuilders::fantom() { return {&LetterFantom::create, &QuestionFantom::create}; }

std::unique_ptr<GridCreator> GridCreator::create(engine::Array& entries, const CellBuilders& builders) {
    Utils::assertGt(0, static_cast<int64_t>(entries.size()));
    if (!builders.letterBuilder) Utils::assertTable(engine::Value());
    if (!builders.questionBuilder) Utils::assertTable(engine::Value());

    std::unique_ptr<GridCreator> g(new GridCreator());
    size_t index = 0;
    for (const engine::Value& e : entries) {
        ++index;
        const engine::Value& x = e.get("x");
        const engine::Value& y = e.get("y");
        // A coordinate that is not a number is passed over here and left to the assertions in
        // Cell's constructor.
        if (x.isNumber()) g->cols_ = std::max(g->cols_, checkedWhole(x, "x", index, kMaxSide));
        if (y.isNumber()) g->rows_ = std::max(g->rows_, checkedWhole(y, "y", index, kMaxSide));
    }
    // Needs the final size, hence the separate first pass. A null entry is a place without a cell.
    g->cells_.assign(static_cast<size_t>(g->rows_) * static_cast<size_t>(g->cols_), nullptr);

    int counter = 1;
    index = 0;
    for (engine::Value& e : entries) {
        ++index;
        // An entry with "num" is a clue; one without it is a letter.
        if (!e.has("num")) {
            Utils::assertTable(e);
            auto letter = builders.letterBuilder(engine::Value::object({{"x", e.get("x")}, {"y", e.get("y")}}));
            Cell*& slot = g->at(letter->getX(), letter->getY());
            // A letter for a place already taken is discarded; the cell placed first stays.
            if (!slot) {
                slot = letter.get();
                g->owned_.push_back(std::move(letter));
            }
            continue;
        }
        // Must precede the builder, since Question asserts the id. Ids count from 1 in entry order
        // and are written into the caller's entries.
        e["id"] = counter;
        auto clue = builders.questionBuilder(e);
        checkedWhole(e.get("offsetX"), "offsetX", index, kMaxSide);
        checkedWhole(e.get("offsetY"), "offsetY", index, kMaxSide);
        checkedWhole(e.get("width"), "width", index, kMaxSide);
        checkedWhole(e.get("height"), "height", index, kMaxSide);
        // A clue takes its place even from a cell already there, unlike a letter.
        g->at(clue->getX(), clue->getY()) = clue.get();
        g->owned_.push_back(std::move(clue));
        ++counter;
    }
    if (counter == 1) buildError("the puzzle has no clue");

    // Follows the table, so clues are listed row by row, not in entry order. This order decides
    // which clue gets slot 1 of a shared letter.
    for (Cell* c : g->cells_)
        if (c && c->getType() == Cell::TYPE_CELL::QUESTION) g->questionList_.push_back(c->asQuestion());
    for (Question* q : g->questionList_) g->byId_[q->getId()] = q;

    for (Question* q : g->questionList_) {
        int x = q->getOffsetX();
        int y = q->getOffsetY();
        int i = 0;
        for (const std::string& ch : engine::data::utf8::chars(q->getAnswerText())) {
            ++i;
            Letter* letter = nullptr;
            if (Cell* c = g->getCell(x, y)) letter = c->asLetter();
            if (!letter)
                buildError("the answer of clue " + std::to_string(q->getId()) + " runs over column " +
                           std::to_string(x) + ", row " + std::to_string(y) + ", which holds no letter");
            auto& links = letter->getQuesionsLinks();
            // An empty right letter means that no clue has filled this cell yet; it has to be read
            // before fillChars sets it.
            const bool first = letter->getRightChar().empty();
            if (first) {
                if (links.empty()) links.push_back(q); else links[0] = q;
            } else {
                // A third clue over the same cell replaces slot 2, so there are never more than
                // the two links tryGetAnoutherQuestion can handle.
                if (links.size() < 2) links.push_back(q); else links[1] = q;
            }
            letter->fillChars(*q, i);
            (void)ch;
            g->foundAlphabet_.emplace(letter->getRightChar(), 0);
            q->addLetterCell(letter);
            // Entered by the first clue only, so a crossing cell is not listed twice.
            if (first) g->indexLetters_[letter->getRightChar()].push_back(letter);
            if (q->isHorizontal()) ++x; else ++y;
        }
    }
    return g;
}

Cell* GridCreator::getCell(int x, int y) const {
    if (x < 1 || y < 1 || x > cols_ || y > rows_) return nullptr;
    // Rows lie one after another: with 10 columns, column 3 of row 2 is index 12.
    return cells_[static_cast<size_t>((y - 1) * cols_ + (x - 1))];
}

Cell* GridCreator::CellsIterator::operator()() {
    // The position is kept between calls, so each call continues after the last cell returned;
    // nullptr marks the end.
    while (next_ < grid_->cells_.size()) {
        Cell* c = grid_->cells_[next_++];
        if (c) return c;
    }
    return nullptr;
}

Question* GridCreator::getNearQuestion(const Cell& cell) const {
    Question* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (Question* q : questionList_) {
        if (q->isLock()) continue;
        const double dx = q->getX() - cell.getX();
        const double dy = q->getY() - cell.getY();
        const double d = std::sqrt(dx * dx + dy * dy);
        // The strict comparison leaves a tie with the clue listed earlier, the one higher up or,
        // in the same row, further left. With all clues locked the result is nullptr.
        if (!best || d < bestDistance) {
            best = q;
            bestDistance = d;
        }
    }
    return best;
}

void GridCreator::fixLockQuestions() {
    for (Question* q : questionList_) {
        bool all = true;
        // Recomputed in both directions: one open letter unlocks the clue, and a clue without
        // letters ends up locked.
        for (const Letter* l : q->getLettersCells()) all = all && l->isLock();
        q->setLock(all);
    }
}

std::string GridCreator::getDump() const {
    engine::Value out = engine::Value::array();
    auto it = getCellsIterator();
    for (Cell* c = it(); c; c = it()) {
        const Letter* l = c->asLetter();
        // Keeps only cells that are locked or show a letter. An open cell at column 3, row 2
        // showing "К" is saved as 3, 2, false, "К".
        if (!c->isLock() && !(l && !l->getUserChar().empty())) continue;
        engine::Value item = engine::Value::array({c->getX(), c->getY(), c->isLock()});
        if (l) item.push(l->getUserChar());
        out.push(std::move(item));
    }
    return out.dump();
}

void GridCreator::loadDump(const std::string& text) {
    auto decoded = engine::Value::parse(text);
    // Text that cannot be parsed leaves the grid as it is; so does an absent cell below, which is
    // not reset.
    if (!decoded) return;
    for (const engine::Value& item : decoded->asArray()) {
        if (!item.at(0).isNumber() || !item.at(1).isNumber()) continue;
        Cell* c = getCell(static_cast<int>(item.at(0).asInt()), static_cast<int>(item.at(1).asInt()));
        if (!c) continue;
        // The lock comes first because Letter::setLock overwrites the shown letter, which the
        // saved one then replaces.
        c->setLock(item.at(2).truthy());
        if (item.size() >= 4)
            if (Letter* l = c->asLetter()) l->setUserChar(item.at(3).asText());
    }
}

int GridCreator::getAnswerCount() const {
    int n = 0;
    // Reads the clues' own locks, which locking letters does not change; fixLockQuestions brings
    // them up to date.
    for (const Question* q : questionList_) n += q->isLock() ? 1 : 0;
    return n;
}

const std::map<std::string, int>& GridCreator::getAlphabet() const {
    // Static, so the returned reference stays valid when no alphabet is set.
    static const std::map<std::string, int> none;
    return alphabet_ ? *alphabet_ : none;
}

std::optional<int> GridCreator::numberOf(const std::string& letter) const {
    if (!alphabet_) return std::nullopt;
    auto it = alphabet_->find(letter);
    if (it == alphabet_->end()) return std::nullopt;
    return it->second;
}

}  // namespace app::model
