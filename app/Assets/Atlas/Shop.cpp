/*
 * Constructs the descriptor once, on demand, and shares it from then on.
 */
#include "Assets/Atlas/Shop.h"

namespace Assets::Atlas {

const SheetDescriptor& Shop() {
    static const SheetDescriptor d("Shop");
    return d;
}

}  // namespace Assets::Atlas
