#pragma once
// Posting a link to Facebook through the platform's Facebook service.
#include "engine/core/Value.h"

namespace PostSocial::Facebook {

// Opens the "link" dialog with the record; without an access token the
// player logs in first, and a failed login opens nothing.
void post(const engine::Value& record);
// Starts the service; once initialised it reports the app's install.
void init();

}  // namespace PostSocial::Facebook
