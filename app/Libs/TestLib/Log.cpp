#include "Libs/TestLib/Log.h"

#include <iostream>

namespace Libs::TestLib::Log {

void info(const std::string& line) { std::cout << "INFO:    " << line << std::endl; }
void warning(const std::string& line) { std::cout << "WARNING: " << line << std::endl; }
void error(const std::string& line) { std::cout << "ERROR:   " << line << std::endl; }

}  // namespace Libs::TestLib::Log
