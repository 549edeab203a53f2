#pragma once
// The play screen's view contract: what the play presenter (ScanwordPresenter)
// asks of either play scene, the zoomable grid and the list of clues. Each scene
// derives from IView (beside engine::scene::Scene) and hands itself to the
// presenter's create; the presenter holds it weakly and drives it only through
// these operations. x and y are the column and row of a cell, counted from 1.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"

namespace app::model {
class GridCreator;
}

namespace View::Scanword {

// The record the presenter passes to setOptions. The full record carries the
// nine display options; the second call at create carries only the three
// letter-numbering fields. setOptions replaces all nine display values by the
// record's, so a field left empty here is cleared in the scene until the next
// full record (sent at every show "will", before createKeyboard).
struct PlayViewOptions {
    // Display options.
    std::optional<int> wideKetboard;    // config widekeyboard: 1 wide, 0 narrow
    std::optional<int> keyboardType;    // config keyboard: 1 flat, 2 raised
    std::optional<bool> isBigQuestionbar;
    std::optional<bool> isAnimateInputLetters;  // always false from the presenter
    std::optional<bool> isMoveGrid;             // setTextCell centres the cell
    std::optional<bool> isEnlargeQuestion;
    std::optional<bool> isEnlargeImage;
    std::optional<int> qBarHeight;    // 64 with the big clue bar, else 32
    std::optional<int> qBarFontsise;  // 20 with the big clue bar, else 14

    // Letter-numbering options (only the numbered-letter type has an alphabet;
    // the plain type sends no alphabet, an empty usedAlphabet and the letters
    // present as foundAlphabet, each mapped to 0).
    std::optional<std::map<std::string, int>> alphabet;
    std::optional<std::map<std::string, int>> usedAlphabet;  // locked letter -> its number
    std::optional<std::map<std::string, int>> foundAlphabet;

    // Whether the nine display options are set (a full record).
    bool hasDisplayOptions() const { return wideKetboard.has_value(); }
    // The record as a table (absent fields left out), for journals and tests.
    engine::Value toValue() const;
    static PlayViewOptions fromValue(const engine::Value& v);
    bool operator==(const PlayViewOptions&) const = default;
};

// The operations in the contract's order: 1 to 23 are IView proper, 24 to 26
// the three that both scenes add.
class IView {
public:
    virtual ~IView() = default;

    // 1. show "will": the marks among 15, 50, 75, 90 above the current percentage.
    virtual void setProgressLinePercents(const std::vector<int>& marks) = 0;
    // 2. create (full record, then the letter-numbering record) and show "will".
    virtual void setOptions(const PlayViewOptions& options) = 0;
    // 3. show "will", with an empty table that is not read: (re)makes the
    // global keyboard from the stored options; it starts hidden.
    virtual void createKeyboard(const engine::Value& options) = 0;
    // 4, 5. Hide or show the global keyboard when there is one.
    virtual void hideKeyboard() = 0;
    virtual void showKeyboard() = 0;
    // 6. create, run protected by the presenter: draw the grid object.
    virtual void showScanword(app::model::GridCreator& grid, const std::string& typeScanword) = 0;
    // 7. "changeState": state is a STATE_CELL value (1 CLEAR .. 6 LOCK_AND_ACTIVE).
    virtual void changeStateCell(int x, int y, int state) = 0;
    // 8. "changeTextCell"; params only from the numbered-letter engine (null otherwise).
    virtual void setTextCell(int x, int y, const std::string& text, const engine::Value& params) = 0;
    // 9. after every cell tap.
    virtual void updateZoomBorders() = 0;
    // 10. "changeQuestion": the selected clue on one line with its letter count.
    virtual void showBigQuestionText(const std::string& text) = 0;
    // 11. a solved word crossed 15, 50, 75 or 90 % with the percent option on.
    virtual void showMessagePercentComplete(int percent) = 0;
    // 12. the joke timer: a joke popup whose listener is ScanwordPresenter::onTapJoke.
    virtual void showJoke(const std::string& text) = 0;
    // 13. show "did" and after each hint.
    virtual void setCountHints(int count) = 0;
    // 14. after the hints-ended dialog was asked for.
    virtual void hideHighlightHintButton() = 0;
    // 15. nothing calls it: the coach-mark tour (grid scene).
    virtual void showTutorialUI() = 0;
    // 16. when the tutorial is closed.
    virtual void showHowToPlay() = 0;
    // 17. the video ticker, when the free video becomes ready.
    virtual void showVideoAvailable() = 0;
    // 18. the ticker and the video item's touch: the item shows "video".
    virtual bool isShowRevardVideoHint() = 0;
    // 19. the ticker: the menu bar's blink flag.
    virtual bool isBlinkMenuBar() = 0;
    // 20. the ticker, while the video is not ready.
    virtual void showVideoNotAvailable() = 0;
    // 21. show "will" and each solved word.
    virtual void setProgressComplete(int done, int total) = 0;
    // 22. "grid" or "questionsList".
    virtual std::string getTypeView() = 0;
    // 23. "highlightAnswerBorder": frame from the first to the last letter.
    virtual void highlightAnswerBorder(int x1, int y1, int x2, int y2) = 0;

    // 24. after a clue-bar arrow: the clue's cell (qx, qy) and the cursor cell (ax, ay).
    virtual void moveToQuestion(int qx, int qy, int ax, int ay) = 0;
    // 25. the hint key with no hints left: opens "Overlay.quickBuy" with
    // {title, message, scene = the current scene's name}.
    virtual void showMessageHintsEnded(const std::string& title, const std::string& message) = 0;
    // 26. the grid view's group, or the list's scroll view (screenshot only).
    virtual engine::display::Ptr getScanwordView() = 0;

    // The names of operations 1 to 23 in order (the contract table), and of all 26.
    static const std::vector<std::string>& contract();
    static const std::vector<std::string>& operations();
};

}  // namespace View::Scanword
