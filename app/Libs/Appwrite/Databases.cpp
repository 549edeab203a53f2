#include "Libs/Appwrite/Databases.h"

#include "Libs/Appwrite/ID.h"
#include "engine/core/Error.h"
#include "engine/data/Url.h"

namespace Appwrite::Databases {
namespace {

void requireParams(const Value& params) {
    if (!params.truthy()) throw engine::Error("params is required");
}

std::string idText(const Value& v) {
    if (v.isText()) return v.asText();
    if (v.isNumber()) return v.isInteger() ? std::to_string(v.asInt()) : v.toString();
    return "";
}

std::string documentPath(const Value& params) {
    return documentsPath(params) + "/" + engine::data::strictEncode(idText(params.get("documentId")));
}

RequestId send(const std::string& method, const std::string& path, std::optional<Value> body, Callback callback) {
    Client::Params p;
    p.method = method;
    p.body = std::move(body);
    p.callback = std::move(callback);
    return Client::call(path, p);
}

}  // namespace

std::string documentsPath(const Value& params) {
    return "/databases/" + engine::data::strictEncode(idText(params.get("databaseId"))) + "/collections/" +
           engine::data::strictEncode(idText(params.get("collectionId"))) + "/documents";
}

RequestId createDocument(const Value& params, Callback callback) {
    requireParams(params);
    Value body = Value::object();
    const Value& id = params.get("documentId");
    body["documentId"] = id.isNull() ? Value(ID::unique()) : id;
    if (!params.get("data").isNull()) body["data"] = params.get("data");
    if (!params.get("permissions").isNull()) body["permissions"] = params.get("permissions");
    return send("POST", documentsPath(params), body, std::move(callback));
}

RequestId getDocument(const Value& params, Callback callback) {
    requireParams(params);
    return send("GET", documentPath(params), std::nullopt, std::move(callback));
}

RequestId updateDocument(const Value& params, Callback callback) {
    requireParams(params);
    Value body = Value::object();
    if (!params.get("data").isNull()) body["data"] = params.get("data");
    if (!params.get("permissions").isNull()) body["permissions"] = params.get("permissions");
    return send("PATCH", documentPath(params), body, std::move(callback));
}

RequestId deleteDocument(const Value& params, Callback callback) {
    requireParams(params);
    return send("DELETE", documentPath(params), std::nullopt, std::move(callback));
}

RequestId listDocuments(const Value& params, Callback callback) {
    requireParams(params);
    std::string path = documentsPath(params);
    char sep = '?';
    for (const auto& q : params.get("queries").asArray()) {
        path += sep;
        path += "queries[]=" + engine::data::urlEscape(q.asText());
        sep = '&';
    }
    return send("GET", path, std::nullopt, std::move(callback));
}

}  // namespace Appwrite::Databases
