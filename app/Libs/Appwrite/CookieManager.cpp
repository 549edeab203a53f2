/*
 * Holds one session cookie in a State shared through the runtime and mirrors it to disk, so
 * loadCookies must run before getCookies can return a cookie from an earlier run.
 */
#include "Libs/Appwrite/CookieManager.h"

#include "engine/core/Runtime.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace Appwrite::CookieManager {
namespace {

struct State {
    std::optional<std::string> cookie;
};
State& state() { return engine::runtime().service<State>(); }

std::string filePath() { return engine::system::pathForFile(kFileName, engine::system::BaseDir::Documents); }

}  // namespace

void saveCookies(const engine::net::ResponseHeaders& headers) {
    State& s = state();
    auto range = headers.equal_range("Set-Cookie");
    // A reply without this header gives an empty range, so the earlier cookie stays and is written
    // to the file again.
    for (auto it = range.first; it != range.second; ++it) s.cookie = it->second;  // the last one wins
    if (!s.cookie) return;
    engine::system::AtomicWriteOptions o;
    o.ownerOnly = true;  // the cookie is a session secret
    engine::system::writeFileAtomic(filePath(), *s.cookie, o);
}

void loadCookies() {
    if (auto text = engine::system::readFile(filePath())) state().cookie = *text;
}

std::optional<std::string> getCookies() { return state().cookie; }

}  // namespace Appwrite::CookieManager
