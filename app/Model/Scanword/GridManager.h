#pragma once
// The input engine of one open puzzle: keeps the selected word and the cursor
// letter and turns taps, the clue bar's arrows, typed letters, hints and
// backspaces into cell changes and GridManagerEvents sent, in order, to one
// listener. It draws nothing and stores nothing.
//
// The steps named with a leading "_" are virtual: the numbered-letter engine
// replaces some of them, and every path of this engine reaches them through
// the object.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "Model/Scanword/GridCreator.h"
#include "Model/Scanword/GridManagerEvent.h"
#include "engine/core/Value.h"

namespace app::model {

struct GridManagerOptions {
    bool infinityInput = false;
    bool skipLockLetters = false;
    bool autoAim = false;
    bool stopDeleteFirstLetter = false;
    bool isUseNearQuestion = false;
};

class GridManager {
public:
    using Listener = std::function<void(const GridManagerEvent&)>;

    // Asserts the listener, then the grid. Nothing is selected; the solved count
    // is that of the clues locked already.
    static std::unique_ptr<GridManager> create(GridCreator* grid, Listener listener);
    virtual ~GridManager() = default;
    GridManager(const GridManager&) = delete;
    GridManager& operator=(const GridManager&) = delete;

    // Sets all five options at once; an absent key turns its option off.
    void setOptions(const GridManagerOptions& options);
    void setOptions(const engine::Value& options);
    const GridManagerOptions& getOptions() const { return options_; }

    virtual void tapCell(int x, int y);
    void insertLetter(const KeyboardEvent& event);
    // "next" or "previos" (the clue bar's arrows); another text keeps the selection.
    void changeQuestion(std::string_view type);

    // Ids of the solved clues, ascending, as a JSON array.
    std::string getJsonSaveIdWords() const;
    Question* getSelectQuestion() const { return _lastSelectQuestion; }
    Letter* getActiveCell() const { return _lastActiveLetter; }
    GridCreator* getGridData() const { return _gridData; }
    int getCountCompletedQuestions() const { return _countCompleted; }
    int getCountTotalQuestions() const;
    // Solved share times 100, unrounded; 0 for a grid without clues.
    double getPercentComplete() const;

protected:
    GridManager(GridCreator* grid, Listener listener);
    // Finishes construction once the object has its final type.
    void init();

    virtual Question* _getQuestionByTapLetter(Letter* letter);
    virtual void _lockLetter();
    virtual void _insertLetter(const std::string& letter);
    virtual void _swichToNextLetter();
    virtual int _getCountCompletedQuestions();
    virtual void _backspace();
    virtual void _setCharCellView(Letter* letter, const std::string& text);
    virtual void _selectQuestionView(Question* clue);
    virtual void _unselectQuestionView(Question* clue);
    virtual void _activateLetterView(Letter* letter);
    // Emptying the cursor letter on backspace (the numbered-letter engine empties its group).
    virtual void _eraseLetter(Letter* letter);

    void send(GridManagerEvent event);
    void sendState(int x, int y, int state);
    void refresh();
    // Recounts the solved clues and reports them.
    void sendQuestionComplete();
    // Fixed helpers.
    void autoAim(Letter* from);
    Question* nextQuestion(Question* from) const;
    Question* prevQuestion(Question* from) const;
    Question* nearestQuestion(const Letter& from) const;

    GridCreator* _gridData;
    Listener _listener;
    Question* _lastSelectQuestion = nullptr;
    Letter* _lastActiveLetter = nullptr;
    int _countCompleted = 0;
    GridManagerOptions options_;
};

}  // namespace app::model
