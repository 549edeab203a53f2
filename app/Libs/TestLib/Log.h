#pragma once
// The self-check runner's console lines, with a fixed-width level prefix.
#include <string>

namespace Libs::TestLib::Log {

void info(const std::string& line);     // "INFO:    "
void warning(const std::string& line);  // "WARNING: "
void error(const std::string& line);    // "ERROR:   "

}  // namespace Libs::TestLib::Log
