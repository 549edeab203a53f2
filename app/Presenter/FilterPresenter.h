#pragma once
// The touch handlers of the sheet "Overlay.Filter-v2".
#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/widget/Switch.h"

namespace FilterPresenter {

// What the presenter needs of the sheet scene.
class ISheet {
public:
    virtual ~ISheet() = default;
    virtual engine::Value getParentScene() const = 0;
    // The first radio switch of the rows that is on; nullptr when none.
    virtual engine::widget::Switch* getSelectedSwitch() const = 0;
    virtual void hideSheet(double timeMs) = 0;
};

void init(ISheet* scene);
// The target is a row's strip or switch whose id is the row's filter name.
bool onFilterTouch(const engine::display::TouchEvent& event, engine::widget::Switch* rowSwitch);
bool onCloseTouch(const engine::display::TouchEvent& event);

// Calls parent.onSelectFilter(name) behind the wait overlay; an error raised
// there goes to the run journal and the overlay still fades.
void selectBehindWait(const engine::Value& parent, const std::string& name);

}  // namespace FilterPresenter
