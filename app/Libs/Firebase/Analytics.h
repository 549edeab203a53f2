#pragma once
// The Firebase Analytics adapter of the analytics facade: each reporting
// operation becomes an event with parameters, a user property or the current
// screen of the measurement client. Off a device it checks its arguments and
// sends nothing.
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Value.h"

namespace Analytics {

using engine::Array;
using engine::Value;

// Initialises the measurement client on a device.
void init();
// One reporting operation by name, with the facade's arguments.
void report(const std::string& operation, const Array& args);
// The adapter table to hand to Composite::add.
Value adapter();

// The standard event of an operation (rows addPaymentInfo to viewSearchResult
// and the start-up ones): its name and parameters, further parameters merged
// in. Nothing for the other operations.
std::optional<std::pair<std::string, Value>> standardEvent(const std::string& operation, const Array& args);

}  // namespace Analytics
