/*
 * Turns each document operation into one HTTP request. The params table is checked first, so a
 * missing one throws before anything is sent; then its ids become a path, and the method, path,
 * optional body and callback go to Client::send, whose request id is returned.
 */
#include "Libs/Appwrite/Databases.h"

#include "Libs/Appwrite/ID.h"
#include "engine/core/Error.h"
#include "engine/data/Url.h"

namespace Appwrite::Databases {
namespace {

void requireParams(const Value& params) {
    if (!params.truthy()) throw engine::Error("params is required");
}

// A whole number such as 42 becomes "42". A value that is neither text nor number becomes "",
// which leaves an empty path segment.
std::string idText(const Value& v) {
    if (v.isText()) return v.asText();
    if (v.isNumber()) return v.isInteger() ? std::to_string(v.asInt()) : v.toString();
    return "";
}

std::string documentPath(const Value& params) {
    return documentsPath(params) + "/" + engine::data::strictEncode(idText(params.get("documentId")));
}

using Client::pick;
using Client::send;

}  // namespace

std::string documentsPath(const Value& params) {
    // The ids are encoded one by one, so the slashes joining the segments stay literal.
    return "/databases/" + engine::data::strictEncode(idText(params.get("databaseId"))) + "/collections/" +
           engine::data::strictEncode(idText(params.get("collectionId"))) + "/documents";
}

RequestId createDocument(const Value& params, Callback callback) {
    requireParams(params);
    Value body = pick(params, {"data", "permissions"});
    const Value& id = params.get("documentId");
    // A given id keeps its own type in the body; it does not pass through idText.
    body["documentId"] = id.isNull() ? Value(ID::unique()) : id;
    return send("POST", documentsPath(params), body, std::move(callback));
}

RequestId getDocument(const Value& params, Callback callback) {
    requireParams(params);
    return send("GET", documentPath(params), std::nullopt, std::move(callback));
}

RequestId updateDocument(const Value& params, Callback callback) {
    requireParams(params);
    return send("PATCH", documentPath(params), pick(params, {"data", "permissions"}), std::move(callback));
}

RequestId deleteDocument(const Value& params, Callback callback) {
    requireParams(params);
    return send("DELETE", documentPath(params), std::nullopt, std::move(callback));
}

RequestId listDocuments(const Value& params, Callback callback) {
    requireParams(params);
    std::string path = documentsPath(params);
    // Queries a and b give "?queries[]=a&queries[]=b"; an empty list leaves the path bare.
    char sep = '?';
    for (const auto& q : params.get("queries").asArray()) {
        path += sep;
        path += "queries[]=" + engine::data::urlEscape(q.asText());
        sep = '&';
    }
    return send("GET", path, std::nullopt, std::move(callback));
}

}  // namespace Appwrite::Databases
