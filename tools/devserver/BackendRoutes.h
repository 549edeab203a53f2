#pragma once
// The fake hosted backend of the loopback server: document creation and
// listing under "<prefix>databases/<db>/collections/<collection>/documents",
// answering with a session cookie ("Set-Cookie") as the real one does.
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/devserver/DevServer.h"

namespace devserver {

struct BackendStore {
    struct Document {
        std::string databaseId;
        std::string collectionId;
        std::string id;
        nlohmann::json data;
        std::string cookieSent;  // the request's "Cookie" header
    };
    mutable std::mutex mu;
    std::vector<Document> documents;
    std::string setCookie = "a_session_tarvel=c0ffee; Path=/; HttpOnly";  // "" sends none
    std::string projectId;  // when set, other projects are refused with 404

    std::vector<Document> snapshot() const;
};

// prefix: "/v1/" gives the endpoint baseUrl() + "/v1".
void installBackendRoutes(DevServer& server, std::shared_ptr<BackendStore> store, const std::string& prefix = "/v1/");

}  // namespace devserver
