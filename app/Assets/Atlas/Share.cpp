/*
 * Gives every caller the same descriptor, built on the first call.
 */
#include "Assets/Atlas/Share.h"

namespace Assets::Atlas {

const SheetDescriptor& Share() {
    static const SheetDescriptor d("Share");
    return d;
}

}  // namespace Assets::Atlas
