#pragma once
// The base of the grid's cell views (apart from the model's cells of the same
// names): the box a player touches, the model cell it shows, where it was made,
// and the paint of its box. Views only draw; they never change the model cell.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Model/Scanword/Grid/Cells/Cell.h"
#include "const.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Text.h"

namespace View::Scanword::Grid::Cells {

class Cell;

// A touch on a cell view: the engine's event with the cell view as its target,
// and for a two-candidate cell the letter a tap proposes.
struct CellTouchEvent {
    engine::display::TouchEvent touch;
    Cell* target = nullptr;
    std::optional<std::string> letter;
};
using CellTouchListener = std::function<bool(CellTouchEvent&)>;
struct CellTapEvent {
    engine::display::TapEvent tap;
    Cell* target = nullptr;
};
using CellTapListener = std::function<bool(CellTapEvent&)>;
using CellPtr = std::shared_ptr<Cell>;

struct StateOptions {
    bool isEnlargeQuestion = false;
    bool isEnlargeImage = false;
};
struct TextOptions {
    bool isAnimateInput = false;
};

// A fill that runs from one colour to another between two positions (0 to 1).
struct LinearGradient {
    Const::Color color1, color2;
    double position1 = 0, position2 = 1;
};

class Cell : public std::enable_shared_from_this<Cell> {
public:
    virtual ~Cell() = default;
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // The listener hears every touch of the box with this view as the target;
    // its answer is the box's (true stops the touch there).
    virtual void addTouchListener(CellTouchListener listener);
    void addTapListener(CellTapListener listener);
    app::model::Cell* getDataCell() const { return cell; }
    const std::shared_ptr<engine::display::RectObject>& getView() const { return rect; }
    double getOriginalX() const { return _originalX; }
    double getOriginalY() const { return _originalY; }

    // A colour fills the box (a picture box is tinted by it); a gradient paint
    // becomes the box's fill (a picture box shows at half opacity instead); a
    // linear gradient becomes the box's fill effect.
    virtual void setRectColor(const Const::Color& color);
    void setRectColor(const engine::display::Paint& gradient);
    void setRectColor(const LinearGradient& generator);

    // A state of the model's STATE_CELL; a value outside the six changes nothing.
    virtual void setState(int, const std::optional<StateOptions>& = std::nullopt) {}
    virtual void setText(const std::string&, const std::optional<TextOptions>& = std::nullopt) {}
    virtual void setTextQuestion(const std::string&) {}

    app::model::Cell* cell = nullptr;
    std::shared_ptr<engine::display::RectObject> rect;
    std::shared_ptr<engine::display::TextObject> text;
    double _originalX = 0, _originalY = 0;

protected:
    Cell() = default;
    // Box and centre of the model cell in the grid group's space; makes rect.
    void makeBox(app::model::Cell& model, const engine::display::GroupPtr& group);
    // A centred letter text of 0.6 S at the home position.
    std::shared_ptr<engine::display::TextObject> makeLetterText(const engine::display::GroupPtr& group,
                                                                const std::string& letter);
    bool isPictureBox() const;
};

// Paints a text in a colour of the constants.
void setTextColor(engine::display::TextObject& text, const Const::Color& color);

}  // namespace View::Scanword::Grid::Cells
