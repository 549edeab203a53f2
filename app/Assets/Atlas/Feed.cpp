/*
 * Makes the descriptor when first asked and then reuses it.
 */
#include "Assets/Atlas/Feed.h"

namespace Assets::Atlas {

const SheetDescriptor& Feed() {
    static const SheetDescriptor d("Feed");
    return d;
}

}  // namespace Assets::Atlas
