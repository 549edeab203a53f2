/*
 * Describes the checkbox picture as a sheet of two frames.
 */
#include "Model/CheckboxSheet.h"

namespace CheckboxSheet {

engine::display::SheetPtr sheet() {
    engine::display::SheetOptions o;
    o.frameWidth = 80;
    o.frameHeight = 80;
    o.numFrames = 2;
    // The content size covers the whole picture: 80 wide, 2 * 80 = 160 high.
    o.sheetContentWidth = 80;
    o.sheetContentHeight = 160;
    return engine::display::newImageSheet("Images/checkbox.png", o);
}

}  // namespace CheckboxSheet
