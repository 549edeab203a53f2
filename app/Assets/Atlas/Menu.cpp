/*
 * Holds a single descriptor that comes into being on first use.
 */
#include "Assets/Atlas/Menu.h"

namespace Assets::Atlas {

const SheetDescriptor& Menu() {
    static const SheetDescriptor d("Menu");
    return d;
}

}  // namespace Assets::Atlas
