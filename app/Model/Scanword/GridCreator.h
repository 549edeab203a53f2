#pragma once
// The grid object of one open puzzle: the cells by row and column, the clues in
// reading order and by id, the letters present and the letter cells by letter.
// Built afresh each time a play scene opens the puzzle; the save loader and the
// input engine change its cells in place.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Scanword/Grid/Cells/Letter.h"
#include "Model/Scanword/Grid/Cells/Question.h"
#include "engine/core/Value.h"

namespace app::model {

// The classes whose create makes the letter and clue cells.
struct CellBuilders {
    std::function<std::unique_ptr<Letter>(const engine::Value&)> letterBuilder;
    std::function<std::unique_ptr<Question>(const engine::Value&)> questionBuilder;

    static CellBuilders plain();   // Letter, Question
    static CellBuilders fantom();  // LetterFantom, QuestionFantom
};

// Use mark of a letter in the numbered-letter type; absent means never used.
enum class UseMark { Free, Used, Locked };

class GridCreator {
public:
    static constexpr int kMaxSide = 200;

    // Builds the grid; the clue descriptors get their "id". Throws the
    // assertion errors of the cells, and engine::Error for a malformed shape:
    // positions that are not whole numbers from 1 to kMaxSide, an answer that
    // leaves the grid or runs over an empty position or a clue, no clue at all.
    static std::unique_ptr<GridCreator> create(engine::Array& entries, const CellBuilders& builders);

    const std::vector<Question*>& getQuestionsList() const { return questionList_; }
    const std::map<int, Question*>& getQuestionsListSortedById() const { return byId_; }
    // Letter to 0 (present) after building; the numbered-letter loader puts the
    // letters' numbers there.
    std::map<std::string, int>& getFoundAlphabet() { return foundAlphabet_; }
    const std::map<std::string, int>& getFoundAlphabet() const { return foundAlphabet_; }
    // Right letter to the letter cells that first took it, in linking order.
    const std::map<std::string, std::vector<Letter*>>& getIndexLetters() const { return indexLetters_; }

    int getRows() const { return rows_; }
    int getCols() const { return cols_; }
    // nullptr when empty or outside the grid.
    Cell* getCell(int x, int y) const;

    // Each call gives the next cell, rows from the top and columns from the
    // left, skipping empty positions; nullptr at the end.
    class CellsIterator {
    public:
        Cell* operator()();

    private:
        friend class GridCreator;
        explicit CellsIterator(const GridCreator* grid) : grid_(grid) {}
        const GridCreator* grid_;
        size_t next_ = 0;
    };
    CellsIterator getCellsIterator() const { return CellsIterator(this); }

    // The unsolved clue whose cell is nearest to the cell; the earlier in
    // reading order on a tie; nullptr when every clue is solved.
    Question* getNearQuestion(const Cell& cell) const;
    // A clue is locked exactly when all its letters are.
    void fixLockQuestions();
    // Progress as JSON: [column, row, lock] per locked cell, with the user
    // letter as a fourth value for letters (also unlocked ones holding a letter).
    std::string getDump() const;
    // Applies such a text; positions without a cell and bad elements are skipped.
    void loadDump(const std::string& text);
    // The number of solved answers.
    int getAnswerCount() const;

    // Numbered-letter type only (set by its save loader).
    bool hasAlphabet() const { return alphabet_.has_value(); }
    const std::map<std::string, int>& getAlphabet() const;
    void setAlphabet(std::map<std::string, int> alphabet) { alphabet_ = std::move(alphabet); }
    std::map<std::string, UseMark>& getUsedAlphabet() { return usedAlphabet_; }
    // Number of a letter, nullopt when the alphabet lacks it.
    std::optional<int> numberOf(const std::string& letter) const;

private:
    GridCreator() = default;
    Cell*& at(int x, int y) { return cells_[static_cast<size_t>((y - 1) * cols_ + (x - 1))]; }

    int rows_ = 0;
    int cols_ = 0;
    std::vector<Cell*> cells_;  // row-major, nullptr for empty positions
    std::vector<std::unique_ptr<Cell>> owned_;
    std::vector<Question*> questionList_;
    std::map<int, Question*> byId_;
    std::map<std::string, int> foundAlphabet_;
    std::map<std::string, std::vector<Letter*>> indexLetters_;
    std::optional<std::map<std::string, int>> alphabet_;
    std::map<std::string, UseMark> usedAlphabet_;
};

}  // namespace app::model
