/*
 * Sends JSON requests to the backend and hands the replies to callbacks. init stores the address
 * and default headers in a runtime service and loads the saved cookie; after that, send wraps its
 * arguments into Params and call merges the headers, encodes the body and starts the request.
 * Cookies from replies go back to CookieManager, which supplies them to later requests.
 */
#include "Libs/Appwrite/Client.h"

#include <strings.h>

#include "Libs/Appwrite/CookieManager.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Json.h"

namespace Appwrite::Client {
namespace {

struct State {
    std::string projectId;
    std::string endPoint;
    engine::net::Headers defaults;
};
State& state() { return engine::runtime().service<State>(); }

// Names match regardless of case, and a match changes only the value: setting "content-type" keeps
// the entry spelled "Content-Type" in its place. This avoids sending a header twice.
void setHeader(engine::net::Headers& headers, const std::string& name, const std::string& value) {
    for (auto& h : headers)
        if (strcasecmp(h.first.c_str(), name.c_str()) == 0) {
            h.second = value;
            return;
        }
    headers.emplace_back(name, value);
}

}  // namespace

void init(const InitOptions& options) {
    State& s = state();
    s.projectId = options.projectId;
    s.endPoint = options.endPoint;
    s.defaults = {{"Content-Type", "application/json"},
                  {"X-Appwrite-Response-Format", "1.0.0"},
                  {"X-Appwrite-Project", options.projectId}};
    CookieManager::loadCookies();
}

engine::net::Headers defaultHeaders() { return state().defaults; }
const std::string& endPoint() { return state().endPoint; }
const std::string& projectId() { return state().projectId; }
bool isSuccess(int status) { return status >= 200 && status <= 300; }

engine::net::RequestId call(const std::optional<std::string>& path, const std::optional<Params>& params) {
    if (!path) throw engine::Error("method is required");
    if (!params) throw engine::Error("params is required");
    engine::net::RequestParams rp;
    // The order sets the priority: stored cookie, then defaults, then the caller's headers, so a
    // caller's own Cookie header replaces the stored one.
    if (auto cookie = CookieManager::getCookies()) rp.headers.emplace_back("Cookie", *cookie);
    for (const auto& [k, v] : state().defaults) setHeader(rp.headers, k, v);
    for (const auto& [k, v] : params->headers) setHeader(rp.headers, k, v);
    rp.body = params->body ? engine::data::encode(*params->body) : std::string("null");
    rp.timeout = kTimeoutMs;
    // Copied because params is only a reference and may be gone when the reply arrives.
    Callback callback = params->callback;
    return engine::net::request(
        state().endPoint + *path, params->method,
        [callback](const engine::net::NetworkEvent& e) {
            // Earlier phases are ignored, so the callback waits for the end of the request.
            if (e.phase != "ended") return;
            if (e.isError) {
                if (!callback) return;
                auto decoded = engine::data::decode(e.response);
                callback({true, decoded ? *decoded : engine::Value()});
                return;
            }
            // Saved before the callback runs, so a request started inside it already carries the
            // new session. This happens for error statuses too, but not for failed requests, which
            // return above.
            CookieManager::saveCookies(e.responseHeaders);
            if (callback) callback({!isSuccess(e.status), e.response});
        },
        rp);
}

engine::net::RequestId send(const std::string& method, const std::string& path, std::optional<engine::Value> body,
                            Callback callback) {
    Params p;
    p.method = method;
    p.body = std::move(body);
    p.callback = std::move(callback);
    return call(path, p);
}

// Tests for null, not for truth, so false is kept: {email: "a", name: null, x: 1} with the keys
// email and name gives {email: "a"}.
engine::Value pick(const engine::Value& params, std::initializer_list<const char*> keys) {
    engine::Value body = engine::Value::object();
    for (const char* k : keys)
        if (!params.get(k).isNull()) body[k] = params.get(k);
    return body;
}

}  // namespace Appwrite::Client
