/*
 * Turns taps, keys and clue-bar steps into cell changes and events for the listener. All inputs
 * share a selected word and a cursor letter; a cursor never exists without a selected word, so the
 * stepping code uses the word unchecked. A typed letter is stored first, then the words it
 * completes are locked, the cursor moves and refresh repaints the selection. The solved count is
 * cached: it is taken at creation and again after a letter solves something.
 */
#include "Model/Scanword/GridManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Libs/TestLib/Utils.h"

namespace app::model {

using S = Cell::STATE_CELL;

GridManager::GridManager(GridCreator* grid, Listener listener) : _gridData(grid), _listener(std::move(listener)) {}

// Runs after construction because a virtual call inside the base constructor would reach the base
// counter even when a derived engine is being built.
void GridManager::init() { _countCompleted = _getCountCompletedQuestions(); }

std::unique_ptr<GridManager> GridManager::create(GridCreator* grid, Listener listener) {
    if (!listener) Utils::assertFunction(engine::Value());
    if (!grid) Utils::assertTable(engine::Value());
    std::unique_ptr<GridManager> m(new GridManager(grid, std::move(listener)));
    m->init();
    return m;
}

void GridManager::setOptions(const GridManagerOptions& options) { options_ = options; }

void GridManager::setOptions(const engine::Value& o) {
    options_.infinityInput = o.get("infinityInput").truthy();
    options_.skipLockLetters = o.get("skipLockLetters").truthy();
    options_.autoAim = o.get("autoAim").truthy();
    options_.stopDeleteFirstLetter = o.get("stopDeleteFirstLetter").truthy();
    options_.isUseNearQuestion = o.get("isUseNearQuestion").truthy();
}

// The listener runs inside this call, so it sees the cells and the selection as they stand at that
// moment, not as they will be once the input is finished.
void GridManager::send(GridManagerEvent event) { _listener(event); }

void GridManager::sendState(int x, int y, int state) {
    GridManagerEvent e;
    e.type = "changeState";
    e.x = x;
    e.y = y;
    e.state = state;
    send(std::move(e));
}

// ---- view sequences -------------------------------------------------------

void GridManager::_setCharCellView(Letter* letter, const std::string& text) {
    GridManagerEvent e;
    e.type = "changeTextCell";
    e.x = letter->getX();
    e.y = letter->getY();
    e.text = text;
    send(std::move(e));
}

// Paints the whole word as selected, including its cursor cell, so _activateLetterView has to come
// after it. The order is clue cell, clue bar, letters, border.
void GridManager::_selectQuestionView(Question* clue) {
    sendState(clue->getX(), clue->getY(), S::SELECT);
    GridManagerEvent bar;
    bar.type = "changeQuestion";
    const std::string count = std::to_string(clue->getCountLetters());
    bar.text = clue->isImage() ? "картинка (" + count + ")" : clue->getQuestionTextLine() + " (" + count + ")";
    send(std::move(bar));
    for (Letter* l : clue->getLettersCells()) sendState(l->getX(), l->getY(), l->isLock() ? S::LOCK_AND_SELECT : S::SELECT);
    // A clue without letters has no first or last cell to take the border from.
    if (clue->getCountLetters() > 0) {
        GridManagerEvent border;
        border.type = "highlightAnswerBorder";
        const Letter* first = clue->getLettersCells().front();
        const Letter* last = clue->getLettersCells().back();
        border.cellX1 = first->getX();
        border.cellY1 = first->getY();
        border.cellX2 = last->getX();
        border.cellY2 = last->getY();
        send(std::move(border));
    }
}

// Puts each cell back to its resting state, even cells shared with a crossing word that stays
// selected; such a word has to be repainted afterwards.
void GridManager::_unselectQuestionView(Question* clue) {
    sendState(clue->getX(), clue->getY(), clue->isLock() ? S::LOCK : S::CLEAR);
    for (Letter* l : clue->getLettersCells()) sendState(l->getX(), l->getY(), l->isLock() ? S::LOCK : S::CLEAR);
}

void GridManager::_activateLetterView(Letter* letter) {
    sendState(letter->getX(), letter->getY(), letter->isLock() ? S::LOCK_AND_ACTIVE : S::ACTIVE);
}

// Counts again instead of adding one, since a single letter can solve several words: at a crossing
// that completes both, 3/10 becomes 5/10 in one event.
void GridManager::sendQuestionComplete() {
    _countCompleted = _getCountCompletedQuestions();
    GridManagerEvent e;
    e.type = "questionComplete";
    e.countCompleted = _countCompleted;
    e.countTotal = getCountTotalQuestions();
    send(std::move(e));
}

// Word first, cursor second: the other way round the word's SELECT would cover the cursor's
// ACTIVE.
void GridManager::refresh() {
    if (_lastSelectQuestion) _selectQuestionView(_lastSelectQuestion);
    if (_lastActiveLetter) _activateLetterView(_lastActiveLetter);
}

// ---- taps -------------------------------------------------------------------

void GridManager::tapCell(int x, int y) {
    // Sent before the lookup, so an empty position gets this state too, followed by the error
    // event. Such a tap leaves the selection and the cursor as they were.
    sendState(x, y, S::SELECT);
    Cell* cell = _gridData->getCell(x, y);
    if (!cell) {
        GridManagerEvent e;
        e.type = "error";
        e.name = "dataCellIsNil";
        e.x = x;
        e.y = y;
        send(std::move(e));
        return;
    }
    if (_lastSelectQuestion) _unselectQuestionView(_lastSelectQuestion);
    if (Letter* letter = cell->asLetter()) {
        _lastSelectQuestion = _getQuestionByTapLetter(letter);
        // A letter that no answer passes through has no word to type into.
        _lastActiveLetter = _lastSelectQuestion ? letter : nullptr;
    } else if (Question* clue = cell->asQuestion()) {
        _lastSelectQuestion = clue;
        // Tapping a clue puts the cursor on its first open letter, so typing can continue in a
        // partly opened word.
        _lastActiveLetter = clue->getFirstUnlockLetter();
        if (clue->isImage()) {
            GridManagerEvent e;
            e.type = "zoomImage";
            e.filename = clue->getQuestionTextLine();
            send(std::move(e));
        }
    }
    if (_lastSelectQuestion && _lastActiveLetter) {
        _selectQuestionView(_lastSelectQuestion);
        _activateLetterView(_lastActiveLetter);
    }
}

// Picks the word for a tapped letter. Tapping the cursor letter again asks for another word
// through it, and a letter of the selected word keeps that word. Otherwise the first linked word
// wins if this is its first clear letter, else the second. With links A and B and A's first clear
// letter elsewhere, the tap selects B.
Question* GridManager::_getQuestionByTapLetter(Letter* letter) {
    if (letter == _lastActiveLetter) return letter->tryGetAnoutherQuestion(_lastSelectQuestion);
    if (_lastSelectQuestion && _lastSelectQuestion->getIndexLetterCell(letter) > 0) return _lastSelectQuestion;
    const auto& links = letter->getQuesionsLinks();
    if (links.empty()) return nullptr;
    if (links[0]->getFirstClearLetter() == letter) return links[0];
    if (links.size() >= 2) return links[1];
    return links[0];
}

// ---- keys -------------------------------------------------------------------

void GridManager::insertLetter(const KeyboardEvent& event) {
    if (!_lastActiveLetter) return;
    if (event.type == "letter") {
        // A typed letter never overwrites a locked cell; it only moves the cursor on. Hints skip
        // this check and go straight to _lockLetter.
        if (_lastActiveLetter->isLock()) {
            _swichToNextLetter();
            return;
        }
        _insertLetter(event.letter);
    } else if (event.type == "customEvent") {
        if (event.name == "hint") {
            _lockLetter();
        } else if (event.name == "backspace") {
            _backspace();
        }
    }
}

void GridManager::_lockLetter() {
    Letter* letter = _lastActiveLetter;
    if (!letter->isLock()) {
        // Sent before the lock is set, so the listener still finds the cell unlocked, and the
        // counts are those from before the hint.
        GridManagerEvent e;
        e.type = "insertHintLetter";
        e.letters = {letter};
        e.countCompleted = _countCompleted;
        e.countTotal = getCountTotalQuestions();
        send(std::move(e));
        letter->setLock(true);
    }
    // The right letter takes the same path as a typed one, so a hint can complete words as well.
    // On an already locked cell this writes the right letter again and moves the cursor.
    _insertLetter(letter->getRightChar());
}

void GridManager::_insertLetter(const std::string& t) {
    Letter* letter = _lastActiveLetter;
    Question* selected = _lastSelectQuestion;
    letter->setUserChar(t);
    _setCharCellView(letter, t);
    // Read before the loop below, which may lock the selected word itself.
    const bool selectedWasSolved = selected && selected->isLock();

    bool solvedAny = false;
    bool solvedSelected = false;
    // The links may not change while solving, but copy them: views may call back.
    const std::vector<Question*> links = letter->getQuesionsLinks();
    // Checks each word through the letter, not just the selected one, because a letter can finish
    // a crossing word. Words already locked are skipped and so are not reported again.
    for (Question* clue : links) {
        if (clue->isLock() || !clue->checkAnswerRight()) continue;
        clue->setLock(true);
        for (Letter* m : clue->getLettersCells()) {
            // Only the shown text changes here; the cell keeps the Ё it was given.
            if (m->getUserChar() == "Ё") _setCharCellView(m, "Е");
            m->setLock(true);
        }
        // Comes after the locks, so the clue and its letters are painted LOCK and not CLEAR.
        _unselectQuestionView(clue);
        solvedAny = true;
        if (clue == selected) solvedSelected = true;
    }

    if (solvedAny) {
        // Solving the selected word may lead to another one. If only a crossing word was solved,
        // the player stays in the selected word and the cursor goes to its next clear letter.
        if (solvedSelected && !selectedWasSolved) {
            autoAim(letter);
        } else {
            _lastActiveLetter = selected ? selected->getNextClearLetter(letter) : nullptr;
        }
        sendQuestionComplete();
    } else {
        _swichToNextLetter();
    }
    // Painting a solved crossing word may have reset a cell it shares with the selected word, so
    // the selection is painted again.
    refresh();
}

// Called once the selected word is solved and already painted as locked, so the old word needs no
// unselecting here. With the autoAim option off the selection stays on it, and the cursor is
// looked up again in that same word.
void GridManager::autoAim(Letter* from) {
    if (options_.autoAim) {
        if (options_.isUseNearQuestion) {
            _lastSelectQuestion = nearestQuestion(*from);
        } else {
            _lastSelectQuestion = nextQuestion(_lastSelectQuestion);
        }
    }
    _lastActiveLetter = _lastSelectQuestion ? _lastSelectQuestion->getFirstUnlockLetter() : nullptr;
}

void GridManager::_swichToNextLetter() {
    Letter* p = _lastActiveLetter;
    Question* q = _lastSelectQuestion;
    Letter* n = options_.skipLockLetters ? q->getNextUnlockLetter(p) : q->getNextLetter(p);
    // Reached at the end of the word. From the fifth letter of an open five-letter word,
    // infinityInput wraps to the first; without it the cursor stays on the fifth.
    if (!n) n = options_.infinityInput ? q->getFirstUnlockLetter() : p;
    _lastActiveLetter = n;
    refresh();
}

void GridManager::_eraseLetter(Letter* letter) { letter->setUserChar(""); }

// Empties the cursor letter, then steps back. A locked letter keeps its text, but the cursor still
// moves past it.
void GridManager::_backspace() {
    Letter* p = _lastActiveLetter;
    Question* q = _lastSelectQuestion;
    if (!p->isLock()) {
        _eraseLetter(p);
        _setCharCellView(p, "");
    }
    Letter* n = options_.skipLockLetters ? q->getPrevUnlockLetter(p) : q->getPrevLetter(p);
    if (!n) {
        // No letter lies before the cursor: either stay, or wrap to the end of the word, where
        // skipLockLetters decides whether a locked last letter may take the cursor.
        if (options_.stopDeleteFirstLetter) {
            n = p;
        } else {
            n = options_.skipLockLetters ? q->getLastUnlockLetter() : q->getLastLetter();
        }
    }
    _lastActiveLetter = n;
    refresh();
}

// ---- clue bar ---------------------------------------------------------------

void GridManager::changeQuestion(std::string_view type) {
    // Done before the new word is painted, since a cell shared by both words would otherwise end
    // up CLEAR.
    if (_lastSelectQuestion) _unselectQuestionView(_lastSelectQuestion);
    if (type == "next") {
        _lastSelectQuestion = nextQuestion(_lastSelectQuestion);
    } else if (type == "previos") {
        _lastSelectQuestion = prevQuestion(_lastSelectQuestion);
    }
    if (_lastSelectQuestion) {
        _selectQuestionView(_lastSelectQuestion);
        _lastActiveLetter = _lastSelectQuestion->getFirstUnlockLetter();
        if (_lastActiveLetter) _activateLetterView(_lastActiveLetter);
    } else {
        _lastActiveLetter = nullptr;
    }
}

// Searches in reading order after the given clue, then wraps from the start up to and including
// it. With five clues and the one at index 3 given, the order is 4, 0, 1, 2, 3. If all are solved
// the given clue comes back, so the selection is not lost.
Question* GridManager::nextQuestion(Question* from) const {
    const auto& list = _gridData->getQuestionsList();
    auto pos = std::find(list.begin(), list.end(), from);
    if (from && pos != list.end()) {
        for (auto it = pos + 1; it != list.end(); ++it)
            if (!(*it)->isLock()) return *it;
        for (auto it = list.begin(); it != pos + 1; ++it)
            if (!(*it)->isLock()) return *it;
        return from;
    }
    // With no clue given the search starts at the top of the list; the result is null when nothing
    // is left to solve.
    for (Question* q : list)
        if (!q->isLock()) return q;
    return from;
}

// Mirror of nextQuestion: from index 3 of five the order is 2, 1, 0, 4. The given clue needs no
// check of its own, as it is the fallback result anyway.
Question* GridManager::prevQuestion(Question* from) const {
    const auto& list = _gridData->getQuestionsList();
    auto pos = std::find(list.begin(), list.end(), from);
    if (from && pos != list.end()) {
        for (auto it = pos; it != list.begin();) {
            --it;
            if (!(*it)->isLock()) return *it;
        }
        for (auto it = list.end(); it != pos + 1;) {
            --it;
            if (!(*it)->isLock()) return *it;
        }
        return from;
    }
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (!(*it)->isLock()) return *it;
    return from;
}

Question* GridManager::nearestQuestion(const Letter& from) const { return _gridData->getNearQuestion(from); }

// ---- counts -----------------------------------------------------------------

int GridManager::_getCountCompletedQuestions() {
    int n = 0;
    for (const Question* q : _gridData->getQuestionsList()) n += q->isLock() ? 1 : 0;
    return n;
}

int GridManager::getCountTotalQuestions() const { return static_cast<int>(_gridData->getQuestionsList().size()); }

// Works from the cached count, so locks set from outside show up only after the next recount. The
// cast comes before the division to keep fractions: 3 of 8 gives 37.5, not 0.
double GridManager::getPercentComplete() const {
    const int total = getCountTotalQuestions();
    return total == 0 ? 0.0 : static_cast<double>(_countCompleted) / total * 100.0;
}

// Reads the locks directly, not the cached count. The list is in reading order, which need not be
// id order, hence the sort.
std::string GridManager::getJsonSaveIdWords() const {
    std::vector<int> ids;
    for (const Question* q : _gridData->getQuestionsList())
        if (q->isLock()) ids.push_back(q->getId());
    std::sort(ids.begin(), ids.end());
    engine::Value out = engine::Value::array();
    for (int id : ids) out.push(id);
    return out.dump();
}

}  // namespace app::model
