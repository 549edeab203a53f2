#pragma once
// Descriptor of the sheet "Assets/Atlas/Menu.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Menu();

}  // namespace Assets::Atlas
