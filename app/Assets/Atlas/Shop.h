#pragma once
// Descriptor of the sheet "Assets/Atlas/Shop.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Shop();

}  // namespace Assets::Atlas
