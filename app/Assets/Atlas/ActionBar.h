#pragma once
// Descriptor of the sheet "Assets/Atlas/ActionBar.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& ActionBar();

}  // namespace Assets::Atlas
