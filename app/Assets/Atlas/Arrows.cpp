/*
 * Creates its descriptor on first use and returns that same object afterwards.
 */
#include "Assets/Atlas/Arrows.h"

namespace Assets::Atlas {

const SheetDescriptor& Arrows() {
    static const SheetDescriptor d("Arrows");
    return d;
}

}  // namespace Assets::Atlas
