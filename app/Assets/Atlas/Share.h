#pragma once
// Descriptor of the sheet "Assets/Atlas/Share.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Share();

}  // namespace Assets::Atlas
