#pragma once
// The Sign in with Apple dialog, on iOS 13 and later only.
#include <functional>
#include <string>

namespace PostSocial::Login {

// Hears the Apple user id and the full name ("given family").
using Listener = std::function<void(const std::string& appleUserId, const std::string& fullName)>;

// "apple": opens the dialog and, when the player accepts, calls the listener
// once. Any other kind, another platform or an older iOS: nothing.
void get(const std::string& kind, Listener listener);

}  // namespace PostSocial::Login
