#pragma once
// Descriptor of the sheet "Assets/Atlas/Tutorial.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Tutorial();

}  // namespace Assets::Atlas
