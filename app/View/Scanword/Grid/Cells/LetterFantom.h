#pragma once
// The view of a two-candidate letter cell: the square split along a diagonal,
// one candidate in each half; a tap proposes the candidates in turn. A lock
// turns it, once and for good, into one letter on the locked colour.
#include "View/Scanword/Grid/Cells/Cell.h"

namespace View::Scanword::Grid::Cells {

class LetterFantom : public Cell {
public:
    // The model cell must be a two-candidate letter.
    static std::shared_ptr<LetterFantom> create(app::model::Cell& cell, const engine::display::GroupPtr& group);

    // At "ended" the event also carries the candidate the tap proposes.
    void addTouchListener(CellTouchListener listener) override;
    void setState(int state, const std::optional<StateOptions>& options = std::nullopt) override;
    void setText(const std::string& text, const std::optional<TextOptions>& options = std::nullopt) override;
    bool isLockedForm() const { return upTriangle == nullptr && text != nullptr; }

    engine::display::GroupPtr parent;
    std::shared_ptr<engine::display::PathObject> upTriangle, downTriangle;
    std::shared_ptr<engine::display::TextObject> upText, downText;

private:
    LetterFantom() = default;
    void toLockedForm();
    void mark(bool upper);
};

}  // namespace View::Scanword::Grid::Cells
