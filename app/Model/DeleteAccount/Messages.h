#pragma once
// The texts of the account deletion overlay.
#include <string>

namespace DeleteAccount::Messages {

struct Message {
    std::string title, text;
};

// What the player loses: hints, solved puzzles and solved words, from the config.
std::string getWarning();
// The consent line with the player's id in parentheses ("<none>" without one).
std::string getAgree();
// The success alert; `hadAppleId` adds the reminder to switch off Sign in with Apple.
Message getDeleteMessageOk(bool hadAppleId);
// The failure alert for a server reason ("no_user_id", "not_checked"), "wifi"
// for a failed request, anything else for an unknown error.
Message getDeleteMessageFail(const std::string& reason);

}  // namespace DeleteAccount::Messages
