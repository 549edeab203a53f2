/*
 * Supplies one descriptor, created lazily and the same for every caller.
 */
#include "Assets/Atlas/Sidemenu.h"

namespace Assets::Atlas {

const SheetDescriptor& Sidemenu() {
    static const SheetDescriptor d("Sidemenu");
    return d;
}

}  // namespace Assets::Atlas
