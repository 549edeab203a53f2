#include "engine/core/Error.h"

#include <backtrace.h>
#include <cxxabi.h>
#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <typeinfo>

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

std::string normalPath(const char* file) { return std::filesystem::path(file).lexically_normal().string(); }

// The folder the project was built from, found from this very file's place
// in the debug information ("" when there is none): frames in the project's
// files are named relative to it, as the project names them.
const std::string& projectRoot() {
    static const std::string root = [] {
        std::string found;
        backtrace_pcinfo(
            state(), reinterpret_cast<uintptr_t>(&projectRoot),
            [](void* data, uintptr_t, const char* file, int, const char*) {
                if (file) *static_cast<std::string*>(data) = normalPath(file);
                return 1;
            },
            nullptr, &found);
        const std::string self = "engine/core/Error.cpp";
        if (found.size() > self.size() && found.compare(found.size() - self.size(), self.size(), self) == 0)
            return found.substr(0, found.size() - self.size());
        return std::string();
    }();
    return root;
}

// The project's own source folders.
constexpr const char* kSourceFolders[] = {"app/", "engine/", "tests/", "tools/", "bench/", "assets/"};

std::string shownPath(const char* file) {
    std::string path = normalPath(file);
    const std::string& root = projectRoot();
    if (!root.empty() && path.rfind(root, 0) == 0) return path.erase(0, root.size());
    // A compiler cache may record names relative to the folder each file
    // was compiled in ("../../app/x.cpp"): their depth varies, their folder
    // does not.
    size_t start = 0;
    while (path.compare(start, 3, "../") == 0) start += 3;
    if (start > 0)
        for (const char* folder : kSourceFolders)
            if (path.compare(start, std::strlen(folder), folder) == 0) return path.substr(start);
    return path;
}

int onFrame(void* data, uintptr_t, const char* file, int line, const char* function) {
    auto* c = static_cast<Collect*>(data);
    if (c->skip > 0) {
        --c->skip;
        return 0;
    }
    if (!function && !file) return 0;
    c->out << "#" << c->index++ << " " << demangle(function);
    if (file) c->out << " at " << shownPath(file) << ":" << line;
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

namespace {

// The last few exceptions thrown on this thread with their stacks, recorded by
// the throw hook below; nested throws during unwinding need more than one.
struct Thrown {
    const void* object = nullptr;
    std::string trace;
};
struct ThrowLog {
    std::array<Thrown, 4> recent;
    size_t next = 0;
    bool busy = false;
};
thread_local ThrowLog throwLog;

}  // namespace

std::string thrownStackTrace(const std::exception& e) {
    if (const auto* own = dynamic_cast<const Error*>(&e)) return own->stackTrace();
    const void* object = dynamic_cast<const void*>(&e);
    for (const auto& t : throwLog.recent)
        if (t.object == object && !t.trace.empty()) return t.trace;
    return captureStackTrace(2);
}

}  // namespace engine

// Every throw in the process passes here first (the program's definition comes
// before the C++ runtime's), so a caught standard exception can still name the
// code that threw it. engine::Error records its own stack.
// (The compiler's own declaration takes the type as void*.)
extern "C" void __cxa_throw(void* object, void* typeInfo, void (*destroy)(void*)) {
    using Real = void (*)(void*, void*, void (*)(void*));
    const auto* type = static_cast<const std::type_info*>(typeInfo);
    static Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "__cxa_throw"));
    auto& log = engine::throwLog;
    if (!log.busy && type && *type != typeid(engine::Error)) {
        log.busy = true;  // a throw while recording (memory running out) is not recorded
        try {
            auto& slot = log.recent[log.next++ % log.recent.size()];
            slot.object = object;
            slot.trace = engine::captureStackTrace(1);
        } catch (...) {
        }
        log.busy = false;
    }
    real(object, typeInfo, destroy);
    std::abort();  // the runtime's __cxa_throw never returns
}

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
