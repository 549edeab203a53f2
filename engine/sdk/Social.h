#pragma once
// Simulated sign-in and social clients: Sign in with Apple, a Facebook-like
// client, a Twitter-like client and the VK client module. Outcomes are
// scripted; every request is recorded.
#include <map>
#include <string>
#include <vector>

#include "engine/sdk/Sdk.h"

namespace engine::sdk {

class AppleSignIn {
public:
    struct Script {
        bool accept = true;
        std::string userId = "001234.apple-user";
        std::string givenName = "Иван";
        std::string familyName = "Петров";
    };
    AppleSignIn();
    Script script;
    // {isError false, user, fullName {givenName, familyName}} or {isError true,
    // errorMessage}. As with the real service, the name comes only with the
    // first sign-in of that user; later ones carry an empty fullName.
    void signIn(const std::vector<std::string>& scopes, Listener listener);
    const CallLog& log() const { return log_; }

private:
    bool nameGiven_ = false;
    CallLog log_;
};
AppleSignIn& appleSignIn();

class Facebook {
public:
    struct Script {
        bool loginAccepted = true;
        std::string token = "fb-token-test";
    };
    Facebook();
    Script script;
    // {phase "initialized"}
    void init(Listener listener);
    // null when signed out, else {token}
    Value accessToken() const;
    // {phase "login", token} or {phase "loginCancelled"}
    void login(const std::vector<std::string>& permissions, Listener listener);
    void logout();
    // Opens a dialog ("link", ...); the listener hears {phase "dialog", action, isError}.
    void showDialog(const std::string& action, const Value& params, Listener listener = {});
    void publishInstall();
    const CallLog& log() const { return log_; }

private:
    bool signedIn_ = false;
    CallLog log_;
};
Facebook& facebook();

class Twitter {
public:
    struct Script {
        bool sendAccepted = true;
        bool imagesAvailable = true;
    };
    Script script;
    // {action "sent"} or {action "cancelled"}
    void tweet(const std::string& message, const std::string& imagePath, Listener listener = {});
    // {isError, url}: the address of the account's picture in that size.
    void profileImage(const std::string& accountId, const std::string& size, Listener listener);
    const CallLog& log() const { return log_; }

private:
    CallLog log_;
};
Twitter& twitter();

// The VK client module: four calls, as its callers use them.
class Vk {
public:
    struct Friend {
        int64_t id = 0;
        std::string firstName, lastName;
    };
    struct Script {
        bool failing = false;  // every call answers failure
        std::vector<Friend> friends;
        std::map<std::string, std::string> photos;  // user id -> photo_100 address
        bool inviteAccepted = true;
    };
    Script script;

    void post(const std::string& text);
    // {response [{photo_100}]} or null on failure (an unknown user fails).
    void getUserImage(const std::string& userId, Listener listener);
    // {response {count, items [{id, first_name, last_name}]}} or null.
    void getFriendsList(const Value& options, Listener listener);
    // true when the invitation went out.
    void inviteFriend(const Value& params, std::function<void(bool)> listener);

    const CallLog& log() const { return log_; }
    const std::vector<std::string>& posts() const { return posts_; }

private:
    std::vector<std::string> posts_;
    CallLog log_;
};
Vk& vk();

}  // namespace engine::sdk
