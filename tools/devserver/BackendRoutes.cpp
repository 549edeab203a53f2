/*
 * Registers two handlers on a DevServer that store posted documents in memory and list them by
 * database and collection. Both handlers hold the store's mutex for their whole run, as requests
 * may arrive on several threads, and finish through one shared function that also sends the
 * cookie.
 */
#include "tools/devserver/BackendRoutes.h"

namespace devserver {

std::vector<BackendStore::Document> BackendStore::snapshot() const {
    std::lock_guard<std::mutex> lock(mu);
    return documents;
}

void installBackendRoutes(DevServer& server, std::shared_ptr<BackendStore> store, const std::string& prefix) {
    using json = nlohmann::json;
    // The leading ^ makes DevServer::route() take this as a regular expression; its groups arrive
    // as matches 1 and 2, after the whole path at 0.
    const std::string pattern = "^" + prefix + "databases/([^/]+)/collections/([^/]+)/documents$";
    // The handlers share ownership, so the store lives at least as long as the routes do.
    auto s = store;
    auto finish = [s](const DevRequest& r, DevResponse& res, int status, const json& body) {
        res.status = status;
        res.contentType = "application/json";
        res.body = body.dump();
        if (!s->setCookie.empty()) res.headers.emplace_back("Set-Cookie", s->setCookie);
        (void)r;
    };
    server.route("POST", pattern, [s, finish](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        if (!s->projectId.empty() && r.header("X-Appwrite-Project") != s->projectId)
            return finish(r, res, 404, {{"message", "Project not found"}, {"code", 404}});
        // With exceptions turned off, bad JSON comes back as a discarded value and gets a 400.
        json body = json::parse(r.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("data") || !body["data"].is_object())
            return finish(r, res, 400, {{"message", "Invalid document structure"}, {"code", 400}});
        std::string id = body.value("documentId", std::string("unique()"));
        // The number counts the documents of all collections together: the first one stored gets
        // doc1.
        if (id == "unique()") id = "doc" + std::to_string(s->documents.size() + 1);
        s->documents.push_back({r.matches.at(1), r.matches.at(2), id, body["data"], r.header("Cookie")});
        json doc = body["data"];
        doc["$id"] = id;
        doc["$databaseId"] = r.matches.at(1);
        doc["$collectionId"] = r.matches.at(2);
        finish(r, res, 201, doc);
    });
    server.route("GET", pattern, [s, finish](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        // Starts as an array so that no match gives [] and not null.
        json docs = json::array();
        for (const auto& d : s->documents)
            if (d.databaseId == r.matches.at(1) && d.collectionId == r.matches.at(2)) {
                json doc = d.data;
                doc["$id"] = d.id;
                docs.push_back(doc);
            }
        finish(r, res, 200, {{"total", docs.size()}, {"documents", docs}});
    });
}

}  // namespace devserver
