#pragma once
// Descriptor of the sheet "Assets/Atlas/Sidemenu.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Sidemenu();

}  // namespace Assets::Atlas
