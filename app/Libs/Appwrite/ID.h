#pragma once
// Document and user ids for the backend.
#include <string>

namespace Appwrite::ID {

// The backend's placeholder that makes the server choose the id.
inline std::string unique() { return "unique()"; }
inline std::string custom(const std::string& id) { return id; }

}  // namespace Appwrite::ID
