#include "engine/core/Error.h"

#include <backtrace.h>
#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <sstream>

namespace engine {
namespace {

backtrace_state* state() {
    static backtrace_state* s = backtrace_create_state(nullptr, 1, nullptr, nullptr);
    return s;
}

struct Collect {
    std::ostringstream out;
    int index = 0;
    int skip = 0;
};

std::string demangle(const char* name) {
    if (!name) return "?";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(name, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? std::string(d.get()) : std::string(name);
}

int onFrame(void* data, uintptr_t, const char* file, int line, const char* function) {
    auto* c = static_cast<Collect*>(data);
    if (c->skip > 0) {
        --c->skip;
        return 0;
    }
    if (!function && !file) return 0;
    c->out << "#" << c->index++ << " " << demangle(function);
    if (file) c->out << " at " << file << ":" << line;
    c->out << "\n";
    return c->index >= 40 ? 1 : 0;
}

void onError(void*, const char*, int) {}

}  // namespace

std::string captureStackTrace(int skip) {
    Collect c;
    c.skip = skip;
    backtrace_full(state(), 0, onFrame, onError, &c);
    return c.out.str();
}

Error::Error(const std::string& message) : std::runtime_error(message), trace_(captureStackTrace(2)) {}

}  // namespace engine

// Under LeakSanitizer, fontconfig, Pango, HarfBuzz, GLib and SDL keep process-wide
// caches that look like leaks; every program of the project shares these rules.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n"
           "leak:libpango\n"
           "leak:libharfbuzz\n"
           "leak:libglib\n"
           "leak:libgobject\n"
           "leak:libSDL2\n"
           "leak:libdbus\n";
}
