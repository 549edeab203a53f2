/*
 * Shares a single descriptor, which is set up on first use.
 */
#include "Assets/Atlas/Wheel.h"

namespace Assets::Atlas {

const SheetDescriptor& Wheel() {
    static const SheetDescriptor d("Wheel");
    return d;
}

}  // namespace Assets::Atlas
