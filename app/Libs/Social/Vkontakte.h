#pragma once
// The app's client of the VK social network, over the platform's VK client:
// publishing the win text, a user's picture, the friends list and invitations.
// Each listener hears once.
#include <functional>
#include <string>

#include "engine/core/Value.h"

namespace Social::Vkontakte {

using engine::Value;
using Listener = std::function<void(const Value& reply)>;

// Publishes the text; the outcome is not reported.
void post(const std::string& text);
// {response = [{photo_100}]}, or null on failure.
void getUserImage(const Value& userId, Listener listener);
// {response = {count, items = [{id, first_name, last_name}]}}, or null on failure.
void getFriendsList(const Value& options, Listener listener);
// true when the invitation went out.
void inviteFriend(const Value& params, std::function<void(bool)> listener);

}  // namespace Social::Vkontakte
