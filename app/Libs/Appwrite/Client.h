#pragma once
// The hosted backend's REST client: one JSON request per call, the session
// cookie kept across runs, replies handed to a callback as {isError, response}.
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Value.h"
#include "engine/net/Network.h"

namespace Appwrite {

// What a callback receives: the reply text for a reply (decoded only for a
// failed request without one: the decoded text, or null).
struct Answer {
    bool isError = false;
    engine::Value response;
};
using Callback = std::function<void(const Answer&)>;

namespace Client {

struct InitOptions {
    std::string projectId;
    std::string endPoint;  // up to and including the API's version path
};

struct Params {
    std::string method = "GET";
    engine::net::Headers headers;  // a caller's header replaces a default one of the same name
    std::optional<engine::Value> body;  // absent: the JSON literal null
    Callback callback;
};

constexpr int kTimeoutMs = 5000;

// Keeps both, builds the default headers and loads the stored cookie.
void init(const InitOptions& options = {});
// A missing path fails "method is required", missing params "params is
// required". Answers the request's handle for cancel.
engine::net::RequestId call(const std::optional<std::string>& path, const std::optional<Params>& params);
// call with the default headers: what the account and document operations send.
engine::net::RequestId send(const std::string& method, const std::string& path, std::optional<engine::Value> body,
                            Callback callback);
// Only the members of params named, so absent values stay out of a JSON body.
engine::Value pick(const engine::Value& params, std::initializer_list<const char*> keys);

// The default headers, in the order they go out.
engine::net::Headers defaultHeaders();
const std::string& endPoint();
const std::string& projectId();
// Whether a status counts as success (200 to 300, both included).
bool isSuccess(int status);

}  // namespace Client
}  // namespace Appwrite
