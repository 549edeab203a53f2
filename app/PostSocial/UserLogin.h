#pragma once
// Registration and sign-in with the game server: by the platform's game
// service and by e-mail. The player the server confirms becomes the global
// `user` and is stored through ConfigManager::setUser. A reply that does not
// name a player (state "ok" or status 1, a positive whole user_id and a
// non-empty hash) is a refusal: nothing is stored or wiped.
//
// A new registration or sign-in cancels the one in flight, so an older reply
// never replaces the player chosen last.
#include <functional>
#include <string>

#include "engine/core/Value.h"

namespace PostSocial::UserLogin {

using engine::Value;

inline constexpr int kTimeoutMs = 5000;

// player {playerId, playerName}; kind "gpgs" or "apple"; socialId null counts
// as "". done runs once, after the player is stored.
void registrationService(const Value& player, const Value& kind, const Value& socialId = Value(),
                         std::function<void()> done = {});
// "email" only: asks for an account; the server mails a confirmation.
void registration(const std::string& kind, const Value& ignored, const std::string& email,
                  const std::string& password, const std::string& name, const std::string& code, const Value& spam);
// "email" only: signs in with the e-mail account.
void authorization(const std::string& kind, const Value& ignored, const std::string& email,
                   const std::string& password);
void setReturnTo(const std::string& scene, bool flag = false);

// MD5 hex of the password followed by the e-mail: the e-mail credential.
std::string credential(const std::string& email, const std::string& password);
// The code with its white space removed when what is left is ASCII letters
// and digits, else "".
std::string cleanCode(const std::string& code);
// Whether a reply's user_id names a player: a positive whole number.
bool isPlayerId(const Value& id);

}  // namespace PostSocial::UserLogin
