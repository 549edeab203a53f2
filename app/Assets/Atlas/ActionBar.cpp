/*
 * Builds the descriptor on the first call and shares it afterwards.
 */
#include "Assets/Atlas/ActionBar.h"

namespace Assets::Atlas {

const SheetDescriptor& ActionBar() {
    static const SheetDescriptor d("ActionBar");
    return d;
}

}  // namespace Assets::Atlas
