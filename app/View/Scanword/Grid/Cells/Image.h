#pragma once
// The view of a picture clue: a box over the clue's cells filled with its
// picture, tinted when the clue is solved. A picture that is missing or does
// not decode leaves an empty box that still takes touches and states.
#include "View/Scanword/Grid/Cells/Cell.h"

namespace View::Scanword::Grid::Cells {

class Image : public Cell {
public:
    // The model cell must be a clue; its text names the picture, relative to
    // the documents folder.
    static std::shared_ptr<Image> create(app::model::Cell& cell, const engine::display::GroupPtr& group);

    void setState(int state, const std::optional<StateOptions>& options = std::nullopt) override;
    void setTextQuestion(const std::string&) override {}
    bool hasPicture() const { return hasPicture_; }

private:
    Image() = default;
    bool hasPicture_ = false;
};

}  // namespace View::Scanword::Grid::Cells
