#pragma once
// Descriptor of the sheet "Assets/Atlas/Common.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Common();

}  // namespace Assets::Atlas
