#pragma once
// One puzzle's grid drawn as one display group: a view for every cell, the
// grid lines and the clue arrows. It carries out the view changes the play
// presenter orders: a cell's state and text, centring a cell, and the frame
// around the selected answer.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Scanword/GridCreator.h"
#include "View/Scanword/Grid/Cells/Cell.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Transition.h"

namespace View::Scanword::Grid {

struct ViewGridOptions {
    std::string typeScanword = "scanword";  // "fantom" and "keyword" pick their own views
    bool isDrawArrows = true;
    bool isDrawImageArrows = true;
};

class ViewGrid {
public:
    using Options = ViewGridOptions;
    static constexpr double kMoveMs = 250;
    static constexpr double kFrameWidth = 6;

    static std::shared_ptr<ViewGrid> create(const app::model::GridCreator& grid, Cells::CellTouchListener listener,
                                            const engine::display::GroupPtr& parent = nullptr,
                                            const Options& options = {});

    const engine::display::GroupPtr& getView() const { return group_; }
    void changeStateCell(int x, int y, int state);
    void setTextCell(int x, int y, const std::string& text);
    // Centres the grid on the cell in 250 ms, as far as the zoom margins allow.
    // While a visible band is given (the keyboard covers the screen's lower
    // part), the framed answer is centred in that band instead, or the cell
    // when the answer is taller than the band.
    void moveGrid(int x, int y);
    // The part of the screen left to the grid, top and bottom in content
    // coordinates; none: the whole screen.
    using VisibleBand = std::function<std::optional<std::pair<double, double>>()>;
    void setVisibleBand(VisibleBand band) { band_ = std::move(band); }
    // Frames the answer from the first cell to the last; replaces the previous frame.
    void highlightAnswerBorder(int x1, int y1, int x2, int y2);
    // nullptr outside the grid or at an empty position.
    Cells::Cell* getCell(int x, int y) const;
    void setAnimateInput(bool flag) { isAnimateInput_ = flag; }
    void setEnlargeQuestion(bool flag) { isEnlargeQuestion_ = flag; }
    void setEnlargeImage(bool flag) { isEnlargeImage_ = flag; }

    const std::shared_ptr<engine::display::RectObject>& answerFrame() const { return frame_; }
    // The arrow drawn for a clue, in clue order (tests and screenshots).
    const std::vector<std::shared_ptr<engine::display::DisplayObject>>& arrows() const { return arrows_; }
    const std::vector<std::shared_ptr<engine::display::DisplayObject>>& lines() const { return lines_; }

private:
    ViewGrid() = default;
    engine::display::GroupPtr group_;
    std::vector<std::vector<Cells::CellPtr>> cells_;  // [column - 1][row - 1]
    std::vector<std::shared_ptr<engine::display::DisplayObject>> arrows_, lines_;
    std::shared_ptr<engine::display::RectObject> frame_;
    engine::display::transition::Handle move_;
    VisibleBand band_;
    bool isAnimateInput_ = false, isEnlargeQuestion_ = false, isEnlargeImage_ = false;
};

}  // namespace View::Scanword::Grid
