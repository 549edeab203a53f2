/*
 * Simulates four social services whose answers are chosen by each object's script and sent to
 * listeners through the event loop. A call is logged first, then its outcome is worked out at
 * once, and only the answer waits, mostly 100 ms. State such as signedIn_ therefore changes before
 * the listener hears of it. Nothing here is written to disk, so sign-ins and posts last only as
 * long as the service object.
 */
#include "engine/sdk/Social.h"

#include "engine/core/Runtime.h"
#include "engine/sdk/SdkInternal.h"

namespace engine::sdk {
namespace {

Value textList(const std::vector<std::string>& v) {
    Value a = Value::array();
    for (auto& s : v) a.push(s);
    return a;
}

}  // namespace

// ---- Sign in with Apple ---------------------------------------------------

AppleSignIn::AppleSignIn() { script.accept = detail::runDefaults().appleSignIn != "refuse"; }

// The name is handed out once per service object, at the first accepted request that asks for it.
// With scopes "email", then "fullName", then "fullName" again, only the second answer carries it;
// the others have an empty fullName object. A refused sign-in returns earlier and doesn't use the
// name up.
void AppleSignIn::signIn(const std::vector<std::string>& scopes, Listener listener) {
    log_.add("signIn", textList(scopes));
    if (!script.accept) {
        deliver(listener, Value::object({{"isError", true}, {"errorMessage", "The user canceled the sign-in."}}), 100);
        return;
    }
    Value name = Value::object();
    bool wantsName = false;
    for (auto& s : scopes) wantsName = wantsName || s == "fullName";
    if (wantsName && !nameGiven_) {
        name["givenName"] = script.givenName;
        name["familyName"] = script.familyName;
        nameGiven_ = true;
    }
    deliver(listener, Value::object({{"isError", false}, {"user", script.userId}, {"fullName", name}}), 100);
}

AppleSignIn& appleSignIn() { return runtime().service<AppleSignIn>(); }

// ---- Facebook -------------------------------------------------------------

Facebook::Facebook() { script.loginAccepted = detail::runDefaults().socialLogin != "refuse"; }

void Facebook::init(Listener listener) {
    log_.add("init");
    deliver(listener, Value::object({{"name", "fbconnect"}, {"phase", "initialized"}}));
}

// Signed out gives a null Value, not a table with an empty token.
Value Facebook::accessToken() const { return signedIn_ ? Value::object({{"token", script.token}}) : Value(); }

void Facebook::login(const std::vector<std::string>& permissions, Listener listener) {
    log_.add("login", textList(permissions));
    // Set at once, so accessToken() works before the listener is called. A cancelled login leaves
    // an earlier sign-in standing.
    if (script.loginAccepted) signedIn_ = true;
    Value ev = script.loginAccepted
                   ? Value::object({{"name", "fbconnect"}, {"phase", "login"}, {"token", script.token}})
                   : Value::object({{"name", "fbconnect"}, {"phase", "loginCancelled"}});
    deliver(listener, ev, 100);
}

void Facebook::logout() {
    log_.add("logout");
    signedIn_ = false;
}

void Facebook::showDialog(const std::string& action, const Value& params, Listener listener) {
    log_.add("showDialog", Value::object({{"action", action}, {"params", params}}));
    // Whether the dialog fails is decided by the sign-in state at the call, not at delivery.
    deliver(listener, Value::object({{"name", "fbconnect"}, {"phase", "dialog"}, {"action", action},
                                     {"isError", !signedIn_}}));
}

void Facebook::publishInstall() { log_.add("publishInstall"); }

Facebook& facebook() { return runtime().service<Facebook>(); }

// ---- Twitter --------------------------------------------------------------

void Twitter::tweet(const std::string& message, const std::string& imagePath, Listener listener) {
    log_.add("tweet", Value::object({{"message", message}, {"image", imagePath}}));
    deliver(listener, Value::object({{"name", "popup"}, {"action", script.sendAccepted ? "sent" : "cancelled"}}),
            100);
}

void Twitter::profileImage(const std::string& accountId, const std::string& size, Listener listener) {
    log_.add("profileImage", Value::object({{"accountId", accountId}, {"size", size}}));
    if (accountId.empty() || !script.imagesAvailable) {
        deliver(listener, Value::object({{"isError", true}}), 100);
        return;
    }
    // The address is only assembled from the arguments, so account "42" with size "normal" ends in
    // 42_normal.png. The .invalid domain is reserved and never resolves, so a listener can't
    // download from it.
    deliver(listener, Value::object({{"isError", false},
                                     {"url", "https://twitter.invalid/profile/" + accountId + "_" + size + ".png"}}),
            100);
}

Twitter& twitter() { return runtime().service<Twitter>(); }

// ---- VK -------------------------------------------------------------------

void Vk::post(const std::string& text) {
    log_.add("post", text);
    // A failing script drops the text without telling the caller; only the log shows the attempt.
    if (!script.failing) posts_.push_back(text);
}

void Vk::getUserImage(const std::string& userId, Listener listener) {
    log_.add("getUserImage", userId);
    auto it = script.photos.find(userId);
    // Failure and an unknown user look the same to the listener: a null event instead of a table
    // with isError, so it must test for null before reading "response".
    if (script.failing || it == script.photos.end()) {
        deliver(listener, Value(), 100);
        return;
    }
    deliver(listener,
            Value::object({{"response", Value::array({Value::object({{"id", userId}, {"photo_100", it->second}})})}}),
            100);
}

void Vk::getFriendsList(const Value& options, Listener listener) {
    log_.add("getFriendsList", options);
    if (script.failing) {
        deliver(listener, Value(), 100);
        return;
    }
    Value items = Value::array();
    // options are logged but don't filter or page the result: the whole scripted list is returned,
    // and count matches items.
    for (auto& f : script.friends)
        items.push(Value::object({{"id", f.id}, {"first_name", f.firstName}, {"last_name", f.lastName}}));
    deliver(listener,
            Value::object({{"response", Value::object({{"count", script.friends.size()}, {"items", items}})}}), 100);
}

void Vk::inviteFriend(const Value& params, std::function<void(bool)> listener) {
    log_.add("inviteFriend", params);
    // All three conditions must hold; a missing user_id gives false even when the script accepts
    // invitations.
    const bool ok = !script.failing && script.inviteAccepted && params.get("user_id").truthy();
    // This listener takes a bool, not an event table, so it can't go through deliver and needs its
    // own check for an empty function.
    if (listener) runtime().post([listener, ok] { listener(ok); });
}

Vk& vk() { return runtime().service<Vk>(); }

}  // namespace engine::sdk
