#pragma once
// The transient-message wrapper. This build shows no toasts: show does nothing.
#include <string>

namespace Toast {

struct Options {
    std::string duration;  // "short" or "long"
    std::string gravity;   // "TopCenter"
};

void show(const std::string& message, const Options& options = {});

}  // namespace Toast
