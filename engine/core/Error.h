#pragma once
// Exceptions that carry the stack where they were thrown, so unhandled-error
// listeners and crash reports can show where a failure started.
#include <stdexcept>
#include <string>

namespace engine {

// A readable stack trace of the calling thread ("#0 func at file:line" lines).
std::string captureStackTrace(int skip = 1);

// The stack where e was thrown, for any exception type (a standard or a
// library exception carries none of its own); the caller's stack when the
// throw was not seen (another thread, or too many throws since).
std::string thrownStackTrace(const std::exception& e);

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message);
    const std::string& stackTrace() const { return trace_; }

private:
    std::string trace_;
};

}  // namespace engine
