#pragma once
// Avatars of social-network accounts, kept in the temporary directory: VK
// pictures as "<id>.png", Facebook ones as "fb_<id>". Ids are digits only, so
// a name built from one never leaves its folder.
#include <functional>
#include <string>

#include "engine/core/Value.h"

namespace PostSocial::UserImage {

// Hears the load's outcome: Twitter {isError, url}; VK and Facebook
// {name "networkRequest", phase, isError, status, filename}.
using Listener = std::function<void(const engine::Value& event)>;

void load(const std::string& kind, Listener listener, const engine::Value& socialId);
bool isExist(const std::string& kind, const engine::Value& socialId);
std::string getFileName(const std::string& kind, const engine::Value& socialId);

// Whether the id can name an avatar: one or more ASCII digits.
bool isSafeId(const std::string& id);

}  // namespace PostSocial::UserImage
