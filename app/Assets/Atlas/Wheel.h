#pragma once
// Descriptor of the sheet "Assets/Atlas/Wheel.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Wheel();

}  // namespace Assets::Atlas
