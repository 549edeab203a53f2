/*
 * Derives the box's centre from the object's anchors, so differently anchored objects give
 * comparable boxes.
 */
#include "View/Tutorial/AdapterTutorialCoordinates.h"

#include "engine/display/Screen.h"

namespace View::Tutorial::AdapterTutorialCoordinates {

Coordinates create(const engine::display::DisplayObject& o) {
    double w = o.contentWidth(), h = o.contentHeight();
    // With anchorX 0, x 10 and width 40 the centre is 10 + 0.5 * 40 = 30; with anchorX 0.5 it is x
    // itself.
    return {o.x + (0.5 - o.anchorX) * w, o.y + (0.5 - o.anchorY) * h + engine::display::screen().safeTop, w, h};
}

}  // namespace View::Tutorial::AdapterTutorialCoordinates
