/*
 * Deals each letter a number derived from the puzzle id and opens saved and solved letters in all
 * cells listed for that letter. load computes the numbering, empties used_ and runs the base load,
 * whose overridden hooks fill used_ through openEverywhere; only then are the marks and numbers
 * handed to the grid.
 */
#include "Model/Scanword/SaveManagerKeyword.h"

#include <numeric>

#include "engine/core/Error.h"
#include "engine/data/Random.h"

namespace app::model {

const std::array<std::string_view, 33>& SaveManagerKeyword::alphabetOrder() {
    static const std::array<std::string_view, 33> order = {
        "А", "Б", "В", "Г", "Д", "Е", "Ж", "З", "И", "Й", "К", "Л", "М", "Н", "О", "П", "Р",
        "С", "Т", "У", "Ф", "Х", "Ц", "Ч", "Ш", "Щ", "Ъ", "Ё", "Ы", "Ь", "Э", "Ю", "Я"};
    return order;
}

// Seeds the shared generator, so later draws from it depend on this call too. The numbers start as
// 1 to 33 and are only swapped, so each stays unique: with i = 1 and r = 5, the first two letters
// to trade are "А", now 5, and "Д", now 1. Changing the letter order, the range or the redraw
// would renumber puzzles already begun.
std::map<std::string, int> SaveManagerKeyword::numbering(int64_t puzzleId) {
    auto& rng = engine::data::defaultRandom();
    rng.seed(static_cast<uint64_t>(puzzleId));
    std::array<int, 33> numbers;
    std::iota(numbers.begin(), numbers.end(), 1);
    for (int i = 1; i <= 33; ++i) {
        int64_t r;
        do {
            r = rng.random(1, 33);
        } while (r == i);
        std::swap(numbers[static_cast<size_t>(i - 1)], numbers[static_cast<size_t>(r - 1)]);
    }
    std::map<std::string, int> out;
    for (size_t k = 0; k < alphabetOrder().size(); ++k) out.emplace(alphabetOrder()[k], numbers[k]);
    return out;
}

void SaveManagerKeyword::openEverywhere(GridCreator& grid, const std::string& letter) {
    if (letter.empty()) return;
    // Marked before the lookup, so a letter without indexed cells still counts as used.
    used_[letter] = UseMark::Locked;
    auto it = grid.getIndexLetters().find(letter);
    if (it == grid.getIndexLetters().end()) return;
    for (Letter* cell : it->second) {
        cell->setUserChar(letter);
        cell->setLock(true);
    }
}

void SaveManagerKeyword::_loadLetter(GridCreator& grid, const engine::Value& entry) {
    Letter* letter = placeSavedLetter(grid, entry);
    if (!letter) return;
    const std::string& shown = letter->getRightChar();
    // A letter already marked has had its cells opened, so a repeated entry needs no second pass.
    if (!shown.empty() && !used_.count(shown)) openEverywhere(grid, shown);
}

void SaveManagerKeyword::_setQuestionsLockByIds(GridCreator& grid, const std::vector<int>& ids,
                                                const std::map<int, Question*>& byId) {
    for (int id : ids) {
        Question* clue = clueOfId(byId, id);
        if (!clue) continue;
        for (Letter* l : clue->getLettersCells()) {
            openEverywhere(grid, l->getRightChar());
            // openEverywhere returns early for an empty letter or one that is not indexed, so the
            // clue's own cell is locked here in any case.
            l->setLock(true);
        }
        clue->setLock(true);
    }
}

SaveLoadResult SaveManagerKeyword::load(GridCreator& grid, const std::string& folder, engine::system::BaseDir base) {
    auto row = catalogueRow(folder);
    if (!row) throw engine::Error("no catalogue row for the puzzle folder " + folder);
    auto alphabet = numbering(row->get("id").asInt());
    used_.clear();

    auto& found = grid.getFoundAlphabet();
    for (auto it = found.begin(); it != found.end();) {
        auto n = alphabet.find(it->first);
        if (n == alphabet.end()) {
            // erase returns the next position, so the iterator is advanced only in the other
            // branch.
            it = found.erase(it);
        } else {
            it->second = n->second;
            ++it;
        }
    }

    SaveLoadResult result = SaveManager::load(grid, folder, base);

    grid.setAlphabet(alphabet);
    grid.getUsedAlphabet() = used_;
    auto cells = grid.getCellsIterator();
    for (Cell* c = cells(); c; c = cells())
        if (Letter* l = c->asLetter())
            if (auto n = alphabet.find(l->getRightChar()); n != alphabet.end()) l->setIndexChar(n->second);
    return result;
}

}  // namespace app::model
