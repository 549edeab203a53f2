/*
 * Builds the backend's account requests and hands them to Client::send. An operation first checks
 * the values it cannot do without, then picks the body members from params, and returns the
 * request's handle while the answer goes to the callback later. Failed checks throw before
 * anything is sent, so they do not reach the callback. Nothing is stored here: the address,
 * default headers and session cookie belong to Client, whose init must come first.
 */
#include "Libs/Appwrite/Account.h"

#include "Libs/Appwrite/ID.h"
#include "engine/core/Error.h"
#include "engine/data/Url.h"

namespace Appwrite::Account {
namespace {

// A check that fails with the message given, or the plain assertion text.
void check(const Value& v, const char* message = "assertion failed!") {
    // Null and false both fail; the kind of value is not checked, even where the message names
    // one.
    if (!v.truthy()) throw engine::Error(message);
}

using Client::pick;
using Client::send;

// Only null gets a generated id; an id given by the caller is kept.
Value orUnique(const Value& v) { return v.isNull() ? Value(ID::unique()) : v; }

// Values that are not text are turned into text first, so a numeric id works too. Ids go through
// here because they become part of the request path.
std::string idPart(const Value& v) { return engine::data::strictEncode(v.isText() ? v.asText() : v.toString()); }

}  // namespace

// Only params itself is checked. A missing email, password or name is simply left out of the body
// by pick.
RequestId create(const Value& params, Callback callback) {
    check(params, "params is required(table)");
    Value body = pick(params, {"email", "password", "name"});
    // Set after pick, because userId must be in the body even when params has none.
    body["userId"] = orUnique(params.get("userId"));
    return send("POST", "/account", body, std::move(callback));
}

// As in create, missing members are left out and not refused.
RequestId createEmailSession(const Value& params, Callback callback) {
    check(params, "params is required");
    return send("POST", "/account/sessions/email", pick(params, {"email", "password"}), std::move(callback));
}

RequestId createOAuth2Session(const Value& params, Callback callback) {
    check(params, "params is required");
    // Checked because it forms the last part of the path, while success, failure and scopes may be
    // absent.
    check(params.get("provider"), "provider is required");
    return send("GET", "/account/sessions/oauth2/" + idPart(params.get("provider")),
                pick(params, {"provider", "success", "failure", "scopes"}), std::move(callback));
}

RequestId createMagicURLSession(const Value& params, Callback callback) {
    check(params, "params is required");
    // No message is given, so a missing email fails with the plain assertion text.
    check(params.get("email"));
    Value body = pick(params, {"email", "url"});
    body["userId"] = orUnique(params.get("userId"));
    return send("POST", "/account/sessions/magic-url", body, std::move(callback));
}

// Operations without input pass no body, which Client::call sends as the JSON literal null.
RequestId createAnonymousSession(Callback callback) {
    return send("POST", "/account/sessions/anonymous", std::nullopt, std::move(callback));
}
RequestId createJWT(Callback callback) { return send("POST", "/account/jwt", std::nullopt, std::move(callback)); }
RequestId get(Callback callback) { return send("GET", "/account", std::nullopt, std::move(callback)); }
RequestId getPrefs(Callback callback) { return send("GET", "/account/prefs", std::nullopt, std::move(callback)); }
RequestId listSessions(Callback callback) {
    return send("GET", "/account/sessions", std::nullopt, std::move(callback));
}
RequestId listLogs(Callback callback) { return send("GET", "/account/logs", std::nullopt, std::move(callback)); }

// The check runs before the path is built, so a null id cannot end up in the address as text.
RequestId getSession(const Value& sessionId, Callback callback) {
    check(sessionId, "sessionId is required(string)");
    return send("GET", "/account/sessions/" + idPart(sessionId), std::nullopt, std::move(callback));
}

// Takes the bare name, not a params table, and wraps it into the body itself.
RequestId updateName(const Value& name, Callback callback) {
    check(name, "name is required(string)");
    return send("PATCH", "/account/name", Value::object({{"name", name}}), std::move(callback));
}

// Checks run in order and the first failure wins: {oldPassword} alone fails with "password is
// required(string)", and null params with the plain assertion text.
RequestId updatePassword(const Value& params, Callback callback) {
    check(params);
    check(params.get("password"), "password is required(string)");
    check(params.get("oldPassword"), "oldPassword is required(string)");
    return send("PATCH", "/account/password", pick(params, {"password", "oldPassword"}), std::move(callback));
}

// Both members are required, the email being checked first; other members of params are not sent.
RequestId updateEmail(const Value& params, Callback callback) {
    check(params);
    check(params.get("email"), "email is required(string)");
    check(params.get("password"), "password is required(string)");
    return send("PATCH", "/account/email", pick(params, {"email", "password"}), std::move(callback));
}

// Same pattern as updateEmail, with phone in place of email.
RequestId updatePhone(const Value& params, Callback callback) {
    check(params);
    check(params.get("phone"), "phone is required(string)");
    check(params.get("password"), "password is required(string)");
    return send("PATCH", "/account/phone", pick(params, {"phone", "password"}), std::move(callback));
}

// Takes no status value: the method and path alone carry the request.
RequestId updateStatus(Callback callback) {
    return send("PATCH", "/account/status", std::nullopt, std::move(callback));
}

// Ends one session; a missing id fails with the plain assertion text, unlike in getSession.
RequestId deleteSession(const Value& sessionId, Callback callback) {
    check(sessionId);
    return send("DELETE", "/account/sessions/" + idPart(sessionId), std::nullopt, std::move(callback));
}

// Sends only the id, in the path, with no body members.
RequestId updateSession(const Value& sessionId, Callback callback) {
    check(sessionId, "sessionId is required(string)");
    return send("PATCH", "/account/sessions/" + idPart(sessionId), std::nullopt, std::move(callback));
}

// The path without an id addresses all sessions, which is why deleteSession must refuse a missing
// one.
RequestId deleteSessions(Callback callback) {
    return send("DELETE", "/account/sessions", std::nullopt, std::move(callback));
}

// This and the operations below do not call the callback, so no caller may wait for an answer from
// them.
RequestId updateMagicURLSession(const Value&, Callback) { return 0; }
RequestId createPhoneSession(const Value&, Callback) { return 0; }
RequestId updatePhoneSession(const Value&, Callback) { return 0; }
RequestId updatePrefs(const Value&, Callback) { return 0; }
RequestId createRecovery(const Value&, Callback) { return 0; }
RequestId updateRecovery(const Value&, Callback) { return 0; }
RequestId createVerification(const Value&, Callback) { return 0; }
RequestId updateVerification(const Value&, Callback) { return 0; }
RequestId createPhoneVerification(const Value&, Callback) { return 0; }
RequestId updatePhoneVerification(const Value&, Callback) { return 0; }

}  // namespace Appwrite::Account
