#pragma once
// Asks the game server whether an account of a kind and social id exists.
#include <functional>

#include "engine/core/Value.h"

namespace PostSocial::UserExists {

// Hears {isExists} once, and only for an HTTP status from 200 to 300. A
// missing argument raises "argument #N '<name>' is missing".
void isExists(const engine::Value& kind, const engine::Value& socialId,
              std::function<void(const engine::Value&)> listener);

}  // namespace PostSocial::UserExists
