/*
 * Returns a view of a string literal, valid throughout the run.
 */
#include "config.h"

namespace config {

std::string_view build() { return "tarvel-2.22.80"; }

}  // namespace config
