/*
 * Returns a descriptor that the first call builds and later calls reuse.
 */
#include "Assets/Atlas/Tutorial.h"

namespace Assets::Atlas {

const SheetDescriptor& Tutorial() {
    static const SheetDescriptor d("Tutorial");
    return d;
}

}  // namespace Assets::Atlas
