/*
 * Gathers the addresses of the sheet descriptors into one list, in alphabetical order. The
 * pointers stay valid because each points at a static inside its sheet's function.
 */
#include "Assets/Atlas/All.h"

#include "Assets/Atlas/ActionBar.h"
#include "Assets/Atlas/Arrows.h"
#include "Assets/Atlas/Common.h"
#include "Assets/Atlas/Feed.h"
#include "Assets/Atlas/Keyboard.h"
#include "Assets/Atlas/Menu.h"
#include "Assets/Atlas/Share.h"
#include "Assets/Atlas/Shop.h"
#include "Assets/Atlas/Sidemenu.h"
#include "Assets/Atlas/Tutorial.h"
#include "Assets/Atlas/Wheel.h"

namespace Assets::Atlas {

const std::vector<const SheetDescriptor*>& allSheets() {
    // Building the list reads no layout file, as a descriptor's constructor only stores its name.
    // A new sheet must be added here by hand.
    static const std::vector<const SheetDescriptor*> all = {&ActionBar(), &Arrows(), &Common(), &Feed(),
                                                            &Keyboard(),  &Menu(),   &Share(),  &Shop(),
                                                            &Sidemenu(),  &Tutorial(), &Wheel()};
    return all;
}

}  // namespace Assets::Atlas
