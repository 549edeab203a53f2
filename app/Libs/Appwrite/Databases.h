#pragma once
// Document operations of the backend over Client::call. Every operation takes
// params {databaseId, collectionId, documentId, data, permissions, queries}
// (a missing table fails "params is required") and answers the request handle.
#include "Libs/Appwrite/Client.h"

namespace Appwrite::Databases {

using engine::Value;
using engine::net::RequestId;

// POST; documentId defaults to "unique()"; permissions only when given.
RequestId createDocument(const Value& params, Callback callback = {});
RequestId getDocument(const Value& params, Callback callback = {});
RequestId updateDocument(const Value& params, Callback callback = {});
RequestId deleteDocument(const Value& params, Callback callback = {});
// Each query its own percent-encoded "queries[]" parameter.
RequestId listDocuments(const Value& params, Callback callback = {});

// "/databases/<db>/collections/<collection>/documents", ids percent-encoded.
std::string documentsPath(const Value& params);

}  // namespace Appwrite::Databases
