/*
 * Accepts a message with its options and discards both.
 */
#include "Libs/Wrapper/Toast.h"

namespace Toast {

void show(const std::string&, const Options&) {}

}  // namespace Toast
