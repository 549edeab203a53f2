#pragma once
// The backend's session cookie: the whole value of the last "Set-Cookie" reply
// header, kept in memory and in the owner-only file "cookies" of the documents
// directory. Never parsed, expired or cleared.
#include <optional>
#include <string>

#include "engine/net/Network.h"

namespace Appwrite::CookieManager {

constexpr const char* kFileName = "cookies";

// A "Set-Cookie" header becomes the cookie; then a known cookie is written to
// the file (a failed write is skipped, the cookie stays in memory).
void saveCookies(const engine::net::ResponseHeaders& headers);
// Reads the whole file into the cookie when the file exists.
void loadCookies();
std::optional<std::string> getCookies();

}  // namespace Appwrite::CookieManager
