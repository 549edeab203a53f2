#pragma once
// Every sheet descriptor of the app, for code that walks all of them.
#include <vector>

#include "Assets/Atlas/SheetDescriptor.h"

namespace Assets::Atlas {

const std::vector<const SheetDescriptor*>& allSheets();

}  // namespace Assets::Atlas
