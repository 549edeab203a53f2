/*
 * Plays the puzzle type where equal letters share a number, so an input on one cell acts on its
 * whole group, the cells with the same right letter. The base engine still drives taps, stepping
 * and backspace and reaches the group through the overridden steps. The grid's use marks record
 * which letters are taken, and a letter typed at a second number is removed from the first. Cells
 * are locked before their text is sent, because the text event carries the lock state.
 */
#include "Model/Scanword/GridManagerKeyword.h"

#include <algorithm>

#include "Libs/TestLib/Utils.h"

namespace app::model {

using S = Cell::STATE_CELL;

std::unique_ptr<GridManager> GridManagerKeyword::create(GridCreator* grid, Listener listener) {
    if (!listener) Utils::assertFunction(engine::Value());
    if (!grid) Utils::assertTable(engine::Value());
    std::unique_ptr<GridManagerKeyword> m(new GridManagerKeyword(grid, std::move(listener)));
    m->init();
    return m;
}

// Returns a copy that holds at least the given letter, so callers can loop over it while the cells
// change.
std::vector<Letter*> GridManagerKeyword::group(Letter* letter) const {
    const auto& index = _gridData->getIndexLetters();
    auto it = index.find(letter->getRightChar());
    if (it == index.end()) return {letter};
    std::vector<Letter*> cells = it->second;
    // A cell indexed under another letter (answers that disagree at a crossing)
    // still belongs to its own number.
    if (std::find(cells.begin(), cells.end(), letter) == cells.end()) cells.push_back(letter);
    return cells;
}

// Locked counts as used too; a letter without a mark counts as free.
bool GridManagerKeyword::isUsed(const std::string& letter) const {
    const auto& used = _gridData->getUsedAlphabet();
    auto it = used.find(letter);
    return it != used.end() && it->second != UseMark::Free;
}

void GridManagerKeyword::_setCharCellView(Letter* letter, const std::string& text) {
    for (Letter* k : group(letter)) {
        GridManagerEvent e;
        e.type = "changeTextCell";
        e.x = k->getX();
        e.y = k->getY();
        e.text = text;
        e.params = CellTextParams{_gridData->numberOf(k->getRightChar()).value_or(0), k->isLock()};
        send(std::move(e));
    }
}

void GridManagerKeyword::_activateLetterView(Letter* letter) {
    for (Letter* k : group(letter)) sendState(k->getX(), k->getY(), k->isLock() ? S::LOCK_AND_ACTIVE : S::ACTIVE);
}

// Takes the cursor highlight off a group. Needed before the cursor leaves, because the base engine
// repaints just the selected word, and group cells elsewhere in the grid would stay ACTIVE.
void GridManagerKeyword::releaseGroup(Letter* letter) {
    for (Letter* k : group(letter)) sendState(k->getX(), k->getY(), k->isLock() ? S::LOCK : S::CLEAR);
}

void GridManagerKeyword::lockGroup(Letter* letter) {
    for (Letter* k : group(letter)) k->setLock(true);
}

void GridManagerKeyword::_eraseLetter(Letter* letter) {
    for (Letter* k : group(letter)) k->setUserChar("");
}

void GridManagerKeyword::tapCell(int x, int y) {
    Cell* cell = _gridData->getCell(x, y);
    // Returns before any event is sent, so a tap on a picture clue keeps the selection and opens
    // no zoom.
    if (cell && cell->asQuestion() && cell->asQuestion()->isImage()) return;
    if (_lastActiveLetter) releaseGroup(_lastActiveLetter);
    GridManager::tapCell(x, y);
}

void GridManagerKeyword::_lockLetter() {
    Letter* letter = _lastActiveLetter;
    if (!letter->isLock()) {
        GridManagerEvent e;
        e.type = "insertHintLetter";
        e.letters = {letter};
        send(std::move(e));
        // One hint opens the number everywhere, not only in the tapped cell.
        lockGroup(letter);
    }
    _insertLetter(letter->getRightChar());
}

// Keeps a letter at one number at a time. If the cursor's group holds А and gets Б while another
// number holds Б, then А becomes free, the other group is emptied and Б moves here.
void GridManagerKeyword::_insertLetter(const std::string& t) {
    Letter* letter = _lastActiveLetter;
    Question* selected = _lastSelectQuestion;
    auto& used = _gridData->getUsedAlphabet();

    bool takeOver = isUsed(t);
    if (takeOver) {
        Letter* holder = nullptr;
        for (const auto& [ch, cells] : _gridData->getIndexLetters()) {
            // The first cell can speak for its group, since typing and erasing write to all cells
            // of a group together.
            if (!cells.empty() && cells.front()->getUserChar() == t) {
                holder = cells.front();
                break;
            }
        }
        if (holder) {
            if (holder->isLock()) return;  // an opened or solved number holds it
            // Freeing comes before marking: when the group already holds the typed letter, both
            // lines touch the same mark and it has to end as Used.
            if (!letter->getUserChar().empty()) used[letter->getUserChar()] = UseMark::Free;
            used[t] = UseMark::Used;
            _setCharCellView(holder, "");
            _eraseLetter(holder);
        } else {
            // Marked used but held nowhere (a hint replaced it): the letter is free.
            takeOver = false;
        }
    }
    if (!takeOver) {
        used[t] = UseMark::Used;
        // After a hint the group is locked by now, so the letter it replaced keeps its mark; the
        // holder search above copes with that. The comparison with the new letter protects the
        // mark just set.
        if (!letter->isLock() && !letter->getUserChar().empty() && letter->getUserChar() != t)
            used[letter->getUserChar()] = UseMark::Free;
    }

    for (Letter* k : group(letter)) k->setUserChar(t);

    bool solvedAny = false;
    bool solvedSelected = false;
    // A wrong letter cannot complete a word, so the search is skipped. A right one may finish
    // words anywhere its number occurs, so the links of each group cell are checked.
    if (t == letter->getRightChar()) {
        for (Letter* k : group(letter)) {
            const std::vector<Question*> links = k->getQuesionsLinks();
            for (Question* clue : links) {
                if (clue->isLock() || !clue->checkAnswerRight()) continue;
                clue->setLock(true);
                for (Letter* m : clue->getLettersCells()) {
                    // Opening a solved word's letter also opens it in words that are still
                    // unsolved. A group locked earlier needs no new text, only the repaint below.
                    if (!m->isLock()) {
                        lockGroup(m);
                        _setCharCellView(m, m->getRightChar());
                    }
                    releaseGroup(m);
                }
                solvedAny = true;
                if (clue == selected) solvedSelected = true;
            }
        }
    }

    if (solvedAny) {
        // When the selected word itself is solved the cursor stays on its letter; autoAim is not
        // consulted here.
        if (!solvedSelected) _lastActiveLetter = selected ? selected->getNextClearLetter(letter) : nullptr;
        sendQuestionComplete();
    } else {
        // Has to precede the step, which moves the cursor and with it the group that refresh
        // highlights.
        releaseGroup(letter);
        _swichToNextLetter();
    }
    // Sent last so that the event reports the lock state after solving.
    _setCharCellView(letter, t);
    refresh();
}

void GridManagerKeyword::_backspace() {
    Letter* letter = _lastActiveLetter;
    if (letter) {
        releaseGroup(letter);
        // The mark is freed while the cell still holds its letter; the base step then empties the
        // whole group through _eraseLetter.
        if (!letter->isLock() && !letter->getUserChar().empty())
            _gridData->getUsedAlphabet()[letter->getUserChar()] = UseMark::Free;
    }
    GridManager::_backspace();
}

}  // namespace app::model
