/*
 * Returns one shared descriptor, which is constructed by the first call.
 */
#include "Assets/Atlas/Keyboard.h"

namespace Assets::Atlas {

const SheetDescriptor& Keyboard() {
    static const SheetDescriptor d("Keyboard");
    return d;
}

}  // namespace Assets::Atlas
