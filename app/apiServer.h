#pragma once
// The game-server client: one operation per endpoint under API_PATH, one
// request each, no queue and no retry. Listeners hear once, on the request's
// final event, with the decoded reply or null ("nothing"). Operations that
// need a signed-in player (the global `user` with an `id`, and a `hash` where
// noted) send nothing and never call back without one. Every sending
// operation answers the request's handle (for engine::net::cancel), 0 when
// nothing was sent.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/net/Network.h"

namespace apiServer {

using engine::Value;
using engine::net::RequestId;
using Listener = std::function<void(const Value& reply)>;
using RawListener = std::function<void(const engine::net::NetworkEvent& event)>;

constexpr int kTimeoutMs = 10000;
constexpr int kDeleteTimeoutMs = 3000;

// One form or query field. Plain values are percent-encoded; `encoded` ones
// (JSON fields) go as they are.
struct Field {
    std::string name;
    std::string value;
    bool encoded = false;
};
using Fields = std::vector<Field>;
std::string joinFields(const Fields& fields);
// A request under API_PATH: GET carries the fields as its query, any other
// method as its form body. `done` hears only the final event. The account
// protocol shares this, so every request of the game server is encoded alike.
RequestId request(const std::string& method, const std::string& path, const Fields& fields, RawListener done,
                  int timeoutMs = kTimeoutMs);

void init();
// Signed in: `user` has an id the server can read.
bool isSingIn();
// Signed in with the hash the server checks: what every progress and settings
// request needs, so the one test of whether a sync can run at all.
bool hasIdAndHash();
int getTimeoutRespose();  // seconds

// GET "authorization_email/" with the hash (the e-mail is not sent). The
// listener of the latest call hears: {isError = true} on a network error, else
// the decoded reply object, or null. Needs nobody signed in.
RequestId singIn(const std::string& email, const std::string& hash, Listener listener);
// {time}, or null.
RequestId getScanwordRecord(const Value& scanwordId, Listener listener);
// id, hash. The reply's `averageMark` when it is a number, else null.
RequestId sendMark(const Value& scanwordId, const Value& mark, Listener listener);
// id, hash. A missing time or start is reported as a crash and nothing is sent.
RequestId setTimeScanword(const Value& userId, const Value& scanwordId, const Value& solvingTime,
                          const Value& solvingStart);
// id, hash, at least one row. Rows with percent 100 get words_ids "[]" in
// place. The decoded reply object; no call when the reply is not one; null on
// a network error.
RequestId updateScanwords(engine::Array& rows, Listener listener);
// id; the hash goes too when there is one, so the server can tell who asks
// for a player's data. The reply list ([] when the reply is not a list), null
// on a network error.
RequestId getScanwords(Listener listener);
// id (and the hash, as above). The reply object ({} when it is not one), null
// on a network error.
RequestId getSettings(Listener listener);
// id, hash. No listener.
RequestId setSettings(const Value& settings);
// id, hash. Filters, cuts to 256 characters and toasts the outcome.
RequestId sendComment(const Value& scanwordId, const Value& text);
// The decoded reply (a list of {user_name, comment}), or null on a network
// error or a reply that is not JSON.
RequestId getComments(const Value& scanwordId, Listener listener);
RequestId getMarks(Listener listener);
RequestId getCommentsCount(Listener listener);
RequestId getMarksCount(Listener listener);
// {isError = false, data} when the reply's `result` is true, else {isError = true}.
RequestId getInfoScanword(Listener listener, const Value& firstId, const Value& lastId);
// pair {worst, best}; anyone may send (user_id 0 when signed out).
RequestId setUserQuestion(const Value& scanwordId, const Value& pair, const Value& proposal);
// To "api/set/suggestion/" at the root of the content server's host.
RequestId setUserSuggestion(const Value& word, const Value& question);
// account {hash, user_id}; the listener hears the raw network event. 3 s.
RequestId deleteUserAccount(const Value& account, RawListener listener);

// The comment as it would be sent: unwanted characters removed, cut to 256
// characters and "…"; "" when nothing is left.
std::string cleanComment(const std::string& text);

}  // namespace apiServer
