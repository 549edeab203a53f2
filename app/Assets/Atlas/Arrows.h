#pragma once
// Descriptor of the sheet "Assets/Atlas/Arrows.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Arrows();

}  // namespace Assets::Atlas
