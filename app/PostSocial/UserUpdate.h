#pragma once
// Refreshes the name and credential of a game-service account.
#include "engine/core/Value.h"

namespace PostSocial::UserUpdate {

// A missing argument raises "argument #N '<name>' is missing". A reply of
// status 200 to 300 with state "ok" and a hash updates and stores `user`.
void update(const engine::Value& userId, const engine::Value& userHash, const engine::Value& gpgsId);

}  // namespace PostSocial::UserUpdate
