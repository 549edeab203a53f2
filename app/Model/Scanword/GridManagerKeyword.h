#pragma once
// The input engine of the numbered-letter type: cells with the same right
// letter share a number; a letter entered in one cell stands in every cell of
// its number and can stand for one number only; a solved word or a hint opens
// whole numbers. Built on GridManager with some of its steps replaced; the
// grid must carry the alphabet and use marks of SaveManagerKeyword.
#include "Model/Scanword/GridManager.h"

namespace app::model {

class GridManagerKeyword : public GridManager {
public:
    static std::unique_ptr<GridManager> create(GridCreator* grid, Listener listener);

    // A picture clue does nothing; any other tap first releases the cursor's number.
    void tapCell(int x, int y) override;

protected:
    using GridManager::GridManager;

    void _lockLetter() override;
    void _insertLetter(const std::string& letter) override;
    void _backspace() override;
    void _setCharCellView(Letter* letter, const std::string& text) override;
    void _activateLetterView(Letter* letter) override;
    void _eraseLetter(Letter* letter) override;

private:
    // The cells of a letter's number, in index order (the letter alone when unindexed).
    std::vector<Letter*> group(Letter* letter) const;
    void releaseGroup(Letter* letter);
    void lockGroup(Letter* letter);
    bool isUsed(const std::string& letter) const;
};

}  // namespace app::model
