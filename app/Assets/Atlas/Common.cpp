/*
 * Keeps one descriptor, made on the first call, for all callers.
 */
#include "Assets/Atlas/Common.h"

namespace Assets::Atlas {

const SheetDescriptor& Common() {
    static const SheetDescriptor d("Common");
    return d;
}

}  // namespace Assets::Atlas
