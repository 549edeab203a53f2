#pragma once
// The presenter of the hints-granted win overlay: fills in the number of hints
// granted at show "will" and, on "ОК", opens the next overlay of the chain or
// goes back through the back stack.
#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

namespace HintsGranted {

// What the overlay must offer.
class IView {
public:
    virtual ~IView() = default;
    // The count and its plural word ("ПОДСКАЗКА", "ПОДСКАЗКИ", "ПОДСКАЗОК").
    virtual void setHintCountText(const engine::Value& count) = 0;
};

// The overlay and its create event (params winReward, listener).
void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event);
void onShow(const engine::scene::SceneEvent& event);
void onHide(const engine::scene::SceneEvent& event);
bool onTapButtonOk(const engine::display::TouchEvent& event);

}  // namespace HintsGranted
