/*
 * Sends the game's requests to its server and turns the replies into values for the listeners. The
 * public calls collect fields, which joinFields turns into a query or a form body, and send hands
 * them to the network and waits for the final event. Calls that need a signed-in player test the
 * id or hash first; when the test fails they return 0, send nothing and never call the listener.
 * Most state is read from user() at the time of the call, and just the sign-in listener is kept
 * here.
 */
#include "apiServer.h"

#include <unicode/uchar.h>

#include <cctype>
#include <utility>
#include <vector>

#include "Libs/Crashlogs/v2/CrashLog.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/data/Url.h"
#include "engine/data/Utf8.h"
#include "engine/data/ValueText.h"
#include "engine/native/Native.h"

namespace apiServer {
namespace {

namespace net = engine::net;
namespace data = engine::data;

// Holds one sign-in listener, shared by all sign-in requests of the runtime.
struct State {
    Listener singInListener;
};
State& state() { return engine::runtime().service<State>(); }

// A value as the server reads it.
std::string text(const Value& v) { return data::scalarText(v); }

bool hasId() { return !text(user().get("id")).empty(); }
bool hasHash() { return !text(user().get("hash")).empty(); }
std::string userId() { return text(user().get("id")); }
std::string userHash() { return text(user().get("hash")); }

std::string join(const Fields& fields) { return joinFields(fields); }

// The value is already encoded for the wire, so the field is flagged and joinFields does not
// escape it a second time.
Field json(const std::string& name, const Value& v) { return {name, data::strictEncode(data::encode(v)), true}; }

using Done = std::function<void(const net::NetworkEvent&)>;

// The common way out for the requests here. It returns the network's request id, and the body may
// be empty.
RequestId send(const std::string& url, const std::string& method, const std::string& body, Done done,
               int timeout = kTimeoutMs) {
    net::RequestParams p;
    p.body = body;
    p.timeout = timeout;
    return net::request(
        url, method,
        [done = std::move(done)](const net::NetworkEvent& e) {
            // Earlier phases, such as progress, are dropped, so done runs once the request has
            // ended, whether well or with an error. An empty done means that nobody waits for the
            // reply.
            if (e.phase == "ended" && done) done(e);
        },
        p);
}

RequestId get(const std::string& path, const Fields& query, Done done) {
    return send(Const::API_PATH + path + "?" + join(query), "GET", "", std::move(done));
}
RequestId post(const std::string& path, const Fields& body, Done done, int timeout = kTimeoutMs) {
    return send(Const::API_PATH + path, "POST", join(body), std::move(done), timeout);
}

// Gives no value when the response cannot be decoded, which the callers treat apart from a network
// error or together with it as they need.
std::optional<Value> decoded(const net::NetworkEvent& e) { return data::decode(e.response); }

void toast(const std::string& message) {
    engine::native::toast(message, Value::object({{"duration", "short"}, {"gravity", "TopCenter"}}));
}

// The outcome of a send whose reply says {message "ok"}.
void toastOutcome(const net::NetworkEvent& e, const char* ok, const char* failed) {
    // A network error and a reply with any other message show the failure text. A reply that
    // cannot be decoded shows nothing.
    if (e.isError) return toast(failed);
    auto reply = decoded(e);
    if (!reply) return;
    toast(reply->get("message").asText() == "ok" ? ok : failed);
}

// Letters, digits, white space and punctuation by Unicode category, ASCII and the rest
// alike: "$" goes with "€", "+" with "×".
bool keepCommentChar(const std::string& ch) {
    namespace u = data::utf8;
    if (u::isLetter(ch) || u::isDigit(ch) || u::isSpace(ch)) return true;
    std::u32string cp = u::decode(ch);
    // Symbols such as "+" or "$" are not in the punctuation categories and are dropped, so "a+b!"
    // becomes "ab!".
    return !cp.empty() && (U_GET_GC_MASK(static_cast<UChar32>(cp[0])) & U_GC_P_MASK) != 0;
}

void crash(const std::string& message) { CrashLog::sendError(message, engine::captureStackTrace()); }

// user_id, and the hash when there is one: reads of a player's data say who asks.
Fields proofOfWho() {
    // Both callers have checked for an id beforehand, so user_id is not empty here.
    Fields f{{"user_id", userId()}};
    if (hasHash()) f.push_back({"hash", userHash()});
    return f;
}

// Wraps a listener so that it gets the decoded reply of whatever type. A network error and an
// undecodable reply both arrive as null, and the listener cannot tell them apart.
Done decodedOrNothing(Listener listener) {
    return [listener](const net::NetworkEvent& e) {
        if (!listener) return;
        if (e.isError) return listener(Value());
        auto reply = decoded(e);
        listener(reply ? *reply : Value());
    };
}

}  // namespace

// Names go out as they are and values are escaped unless flagged as encoded. The fields a = "1&2"
// and b = "3" give "a=1%262&b=3", and an empty list gives an empty string.
std::string joinFields(const Fields& fields) {
    std::string out;
    for (const auto& f : fields) {
        if (!out.empty()) out += "&";
        out += f.name + "=" + (f.encoded ? f.value : data::urlEscape(f.value));
    }
    return out;
}

RequestId request(const std::string& method, const std::string& path, const Fields& fields, RawListener done,
                  int timeoutMs) {
    // GET carries the fields in the address and adds the question mark just when there are some.
    // Any other method sends them as the body. The listener gets the raw event of the ended
    // request and has to check it for errors.
    if (method == "GET")
        return send(Const::API_PATH + path + (fields.empty() ? "" : "?" + join(fields)), "GET", "", std::move(done),
                    timeoutMs);
    return send(Const::API_PATH + path, method, join(fields), std::move(done), timeoutMs);
}

void init() {}

// An id is enough here. Calls that write a player's data, such as sendMark and setSettings, also
// need the hash.
bool isSingIn() { return hasId(); }

bool hasIdAndHash() { return hasId() && hasHash(); }

// In whole seconds; the constant is in milliseconds.
int getTimeoutRespose() { return kTimeoutMs / 1000; }

// The listener gets {isError: true} after a network error, the reply when it is an object, and
// null for anything else.
RequestId singIn(const std::string& /*email*/, const std::string& hash, Listener listener) {
    // There is a single slot, so a second sign-in started before the first reply takes over both
    // replies.
    state().singInListener = std::move(listener);
    return get("authorization_email/", {{"hash", hash}}, [](const net::NetworkEvent& e) {
        // A copy is called, so a listener that starts another sign-in does not destroy itself
        // while it runs.
        Listener l = state().singInListener;
        if (!l) return;
        if (e.isError) return l(Value::object({{"isError", true}}));
        auto reply = decoded(e);
        l(reply && reply->isObject() ? *reply : Value());
    });
}

// Works without a signed-in player. An error, an undecodable reply and a reply that is no object
// all reach the listener as null.
RequestId getScanwordRecord(const Value& scanwordId, Listener listener) {
    return get("get/scanword_record_time/", {{"scanword_id", text(scanwordId)}},
               [listener](const net::NetworkEvent& e) {
                   if (!listener) return;
                   auto reply = e.isError ? std::nullopt : decoded(e);
                   listener(reply && reply->isObject() ? *reply : Value());
               });
}

RequestId sendMark(const Value& scanwordId, const Value& mark, Listener listener) {
    // The listener is not called in this case, so a caller that waits for it has to look at the
    // returned 0.
    if (!hasId() || !hasHash()) return 0;
    return post("set/mark/",
                {{"hash", userHash()}, {"user_id", userId()}, {"scanword_id", text(scanwordId)}, {"mark", text(mark)}},
                [listener](const net::NetworkEvent& e) {
                    if (!listener) return;
                    auto reply = e.isError ? std::nullopt : decoded(e);
                    const Value& average = reply ? reply->get("averageMark") : engine::nullValue();
                    // Only a number passes as the average; a text such as "4.5" or a missing field
                    // becomes null.
                    listener(average.isNumber() ? average : Value());
                });
}

// The player's id comes from the caller, while the hash is that of the current user. A missing
// time or start is logged and stops the request, and the reply is not looked at.
RequestId setTimeScanword(const Value& uid, const Value& scanwordId, const Value& solvingTime,
                          const Value& solvingStart) {
    if (!hasId() || !hasHash()) return 0;
    if (solvingTime.isNull()) {
        crash("solving_time is nil");
        return 0;
    }
    if (solvingStart.isNull()) {
        crash("solving_start is nil");
        return 0;
    }
    return get("set/time/",
               {{"hash", userHash()},
                {"user_id", text(uid)},
                {"scanword_id", text(scanwordId)},
                {"solving_time", text(solvingTime)},
                {"solving_start", text(solvingStart)}},
               {});
}

// Changes the caller's rows as well as sending them.
RequestId updateScanwords(engine::Array& rows, Listener listener) {
    if (!hasId() || !hasHash() || rows.empty()) return 0;
    // A finished puzzle needs no list of words, so its words_ids becomes the text "[]". This takes
    // a numeric percent of exactly 100; at 99, or with the percent given as text, the row stays as
    // it is.
    for (auto& row : rows)
        if (row.get("percent").isNumber() && row.get("percent").asNumber() == 100) row["words_ids"] = "[]";
    return post("set/scanwords/", {{"hash", userHash()}, {"user_id", userId()}, json("scanwords", Value(rows))},
                [listener](const net::NetworkEvent& e) {
                    if (!listener) return;
                    if (e.isError) return listener(Value());
                    auto reply = decoded(e);
                    // A reply that is not an object is dropped without a call, unlike a network
                    // error, which gives null.
                    if (reply && reply->isObject()) listener(*reply);
                });
}

// For the listener null means that the request failed, and an empty array that the reply held no
// usable list. Mixing the two up would make a lost connection look like a player without puzzles.
RequestId getScanwords(Listener listener) {
    if (!hasId()) return 0;
    return post("get/scanwords/", proofOfWho(), [listener](const net::NetworkEvent& e) {
        if (!listener) return;
        if (e.isError) return listener(Value());
        auto reply = decoded(e);
        listener(reply && reply->isArray() ? *reply : Value::array());
    });
}

// Follows the same rule as getScanwords, with an empty object in place of the empty array.
RequestId getSettings(Listener listener) {
    if (!hasId()) return 0;
    return post("get/settings/", proofOfWho(), [listener](const net::NetworkEvent& e) {
        if (!listener) return;
        if (e.isError) return listener(Value());
        auto reply = decoded(e);
        listener(reply && reply->isObject() ? *reply : Value::object());
    });
}

RequestId setSettings(const Value& settings) {
    if (!hasId() || !hasHash()) return 0;
    Field f = json("settings", settings);
    // An empty text means the settings could not be encoded, and sending it would pass on a blank
    // value, so it is logged and nothing goes out.
    if (f.value.empty()) {
        crash("encodeJsonSettings is empty string");
        return 0;
    }
    return post("set/settings/", {{"hash", userHash()}, {"user_id", userId()}, f}, {});
}

// Drops the characters keepCommentChar refuses and limits the rest. The count is in characters and
// not bytes, so Cyrillic text is not cut short or split inside a letter. Of 300 kept characters
// the first 256 stay and "…" follows, 257 in all, while exactly 256 stay untouched.
std::string cleanComment(const std::string& raw) {
    std::string kept;
    size_t count = 0;
    for (const auto& ch : data::utf8::chars(raw))
        if (keepCommentChar(ch)) {
            kept += ch;
            ++count;
        }
    if (count > 256) kept = data::utf8::sub(kept, 1, 256) + "…";
    return kept;
}

// Sends the cleaned comment and tells the player the outcome by toast. When cleaning leaves
// nothing, no request and no toast follow, so the caller learns of it from the 0.
RequestId sendComment(const Value& scanwordId, const Value& rawText) {
    if (!hasId() || !hasHash()) return 0;
    std::string comment = cleanComment(rawText.asText());
    if (comment.empty()) return 0;
    // The reply comes after this function has returned, so the callback keeps its own copy of the
    // id.
    Value id = scanwordId;
    return post("set/comment/index-v2.php",
                {{"hash", userHash()},
                 {"user_id", userId()},
                 {"scanword_id", text(scanwordId)},
                 {"comment", data::base64Encode(comment)}},
                [id](const net::NetworkEvent& e) {
                    if (e.isError) return toast("Не удалось отправить комментарий");
                    auto reply = decoded(e);
                    // Without a readable reply it is unknown whether the comment was taken, so
                    // there is no toast and the count stays.
                    if (!reply) return;
                    if (reply->get("message").asText() != "ok") return toast("Не удалось отправить комментарий");
                    try {
                        // Keeps the local count in step without another request: NULL becomes 1
                        // and 4 becomes 5.
                        SQLiteHelper::execQuery(catalog(),
                                                "UPDATE scanword SET comments_count = CASE WHEN comments_count IS "
                                                "NULL THEN 1 ELSE comments_count + 1 END WHERE id = ?",
                                                {id});
                    } catch (const std::exception&) {
                        // The count is a convenience; the comment was accepted all the same.
                    }
                    toast("Комментарий успешно отправлен");
                });
}

// Needs no sign-in; without one user_id goes out empty.
RequestId getComments(const Value& scanwordId, Listener listener) {
    return post("get/comment/index-v2.php", {{"scanword_id", text(scanwordId)}, {"user_id", userId()}},
                [listener](const net::NetworkEvent& e) {
                    if (!listener) return;
                    // Any decoded reply goes on; the viewer tells a list from the rest.
                    auto reply = e.isError ? std::nullopt : decoded(e);
                    listener(reply ? *reply : Value());
                });
}

// This and the next two calls send no fields and ask for no sign-in. Null tells the listener that
// no usable reply came.
RequestId getMarks(Listener listener) { return post("get/mark", {}, decodedOrNothing(listener)); }
RequestId getCommentsCount(Listener listener) { return post("get/comment_count", {}, decodedOrNothing(listener)); }
RequestId getMarksCount(Listener listener) { return post("get/marks_count", {}, decodedOrNothing(listener)); }

// The listener gets an object in every case, so it can test isError first.
RequestId getInfoScanword(Listener listener, const Value& firstId, const Value& lastId) {
    return post("get/info_scanwords/index_v2.php", {{"start_id", text(firstId)}, {"end_id", text(lastId)}},
                [listener](const net::NetworkEvent& e) {
                    if (!listener) return;
                    auto reply = e.isError ? std::nullopt : decoded(e);
                    // The result has to be true itself; a missing field, like a failed or
                    // unreadable reply, counts as an error.
                    if (!reply || reply->get("result") != Value(true))
                        return listener(Value::object({{"isError", true}}));
                    const Value& d = reply->get("response");
                    // A successful reply without a list gives an empty array, so the listener can
                    // loop over data unchecked.
                    listener(Value::object({{"isError", false}, {"data", d.isArray() ? d : Value::array()}}));
                });
}

RequestId setUserQuestion(const Value& scanwordId, const Value& pair, const Value& proposal) {
    // Players who are not signed in may send a clue too and go under the id "0".
    std::string uid = hasId() ? userId() : "0";
    return post("set/user_question/",
                {{"scanword_id", text(scanwordId)},
                 {"user_id", uid},
                 {"worst_question", data::base64Encode(text(pair.get("worst")))},
                 {"best_question", data::base64Encode(text(pair.get("best")))},
                 {"user_question", data::base64Encode(text(proposal))}},
                [](const net::NetworkEvent& e) {
                    toastOutcome(e, "Вопрос успешно отправлен", "Не удалось отправить вопрос");
                });
}

// Its address hangs on the server root and not on API_PATH, so it calls send directly. No player
// id goes along, and the texts are escaped but not put in Base64 as in setUserQuestion.
RequestId setUserSuggestion(const Value& word, const Value& question) {
    Fields body{{"word", text(word)}, {"question", text(question)}};
    return send(Const::serverRoot() + "api/set/suggestion/", "POST", join(body), [](const net::NetworkEvent& e) {
        toastOutcome(e, "Вопрос успешно отправлен", "Не удалось отправить вопрос");
    });
}

// Takes the id and hash from the account passed in, not from the current user, and does not check
// them. It waits for its own time limit, and the listener gets the raw event, so it must look for
// errors itself.
RequestId deleteUserAccount(const Value& account, RawListener listener) {
    return post("del/account/index.php", {{"hash", text(account.get("hash"))}, {"user_id", text(account.get("user_id"))}},
                [listener](const net::NetworkEvent& e) {
                    if (listener) listener(e);
                },
                kDeleteTimeoutMs);
}

}  // namespace apiServer
