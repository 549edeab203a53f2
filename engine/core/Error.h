#pragma once
// Exceptions that carry the stack where they were thrown, so unhandled-error
// listeners and crash reports can show where a failure started.
#include <stdexcept>
#include <string>

namespace engine {

// A readable stack trace of the calling thread ("#0 func at file:line" lines).
std::string captureStackTrace(int skip = 1);

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message);
    const std::string& stackTrace() const { return trace_; }

private:
    std::string trace_;
};

}  // namespace engine
