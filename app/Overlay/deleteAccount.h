#pragma once
// The account deletion overlay: the warning of what is lost, a consent
// checkbox and "Удалить", which asks once more and then deletes the account
// on the server, wiping it from the device only when the server confirms.
namespace Overlay::deleteAccount {

inline constexpr const char* kSceneName = "Overlay.deleteAccount";

void registerScene();

}  // namespace Overlay::deleteAccount
