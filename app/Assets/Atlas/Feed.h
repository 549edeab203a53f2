#pragma once
// Descriptor of the sheet "Assets/Atlas/Feed.png".
#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const SheetDescriptor& Feed();

}  // namespace Assets::Atlas
