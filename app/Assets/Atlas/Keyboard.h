#pragma once
// Descriptor of the sheet "Assets/Atlas/Keyboard.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Keyboard();

}  // namespace Assets::Atlas
