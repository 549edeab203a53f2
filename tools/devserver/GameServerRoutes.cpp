/*
 * Emulates a game backend in memory: handlers registered on a DevServer read form or query fields,
 * look up or change a shared GameServerStore, and send JSON back through one helper. Handlers that
 * use the store hold its mutex from their first statement to their last, because the server runs
 * on threads of its own while other code fills and reads the same store. The registration routes
 * give an account a hash; progress, settings, posting a mark or comment, and account deletion
 * check it together with the user id. What one route writes another serves: posted marks and
 * comments feed the lists, the counts and the range summary.
 */
#include "tools/devserver/GameServerRoutes.h"

#include <cstdint>
#include <ctime>
#include <numeric>

#include "engine/net/Network.h"

namespace devserver {
namespace {

using json = nlohmann::json;

// Sets status 200 whatever the outcome, so refusals and errors reach the client only through
// fields of the JSON body.
void answer(DevResponse& res, const json& j) {
    res.status = 200;
    res.contentType = "application/json";
    res.body = j.dump();
}

// A missing field and an empty one both come back as "", so callers test empty() where the
// difference from a real value matters.
std::string field(const std::multimap<std::string, std::string>& f, const std::string& key) {
    auto it = f.find(key);
    return it == f.end() ? "" : it->second;
}

// Standard Base64 (names and e-mail addresses travel so); stops at the first
// character outside the alphabet.
std::string fromBase64(const std::string& in) {
    static const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    unsigned buf = 0;
    int bits = 0;
    for (char c : in) {
        auto p = abc.find(c);
        if (p == std::string::npos) break;
        // Old high bits simply shift out of the unsigned buffer; at most 12 low bits matter at any
        // time. "QQ==" gives 16, then 16*64+16 = 1040 with 12 bits; 1040 >> 4 is 65, "A", and the
        // "=" ends the loop with 4 spare bits dropped.
        buf = (buf << 6) | static_cast<unsigned>(p);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((buf >> bits) & 0xFF);
        }
    }
    return out;
}

// Parses without exceptions: malformed text such as "[1," yields a discarded value, which is
// turned into plain null so that callers can store it or test its type.
json parsed(const std::string& text) {
    json j = json::parse(text, nullptr, false);
    return j.is_discarded() ? json() : j;
}

}  // namespace

// Takes the lock itself, so it must not be called with mu held. Neither the id nor the e-mail is
// checked for duplicates, and nextId stays as it is.
void GameServerStore::addUser(User u) {
    std::lock_guard<std::mutex> lock(mu);
    users.push_back(std::move(u));
}

// The first user with the id wins. The pointer leads into the users vector, so it is good only
// until an account is added or erased, which is why mu must stay held while it is used.
const GameServerStore::User* GameServerStore::userById(const std::string& id) const {
    for (const auto& u : users)
        if (u.id == id) return &u;
    return nullptr;
}

// An empty address matches nobody; otherwise it would find the first account that has no e-mail.
GameServerStore::User* GameServerStore::userByEmail(const std::string& email) {
    for (auto& u : users)
        if (!email.empty() && u.email == email) return &u;
    return nullptr;
}

// Locks mu itself, unlike the lookup it calls, so a handler that already holds the non-recursive
// mutex must not call it. An unknown address changes nothing.
void GameServerStore::confirm(const std::string& email) {
    std::lock_guard<std::mutex> lock(mu);
    if (auto* u = userByEmail(email)) u->confirmed = true;
}

// Needs no store and takes no prefix, so it can be installed alone. The time is read anew for each
// request.
void installStatusRoute(DevServer& server) {
    server.route("POST", "/service/status.php", [](const DevRequest&, DevResponse& res) {
        res.headers.push_back({"Date", engine::net::httpDate(static_cast<int64_t>(std::time(nullptr)))});
        answer(res, json{{"gm_status", "ok"}});
    });
}

// The prefix is joined to the endpoint names as it stands, so it needs its leading and trailing
// "/". Each handler that captures the store shares ownership of it, keeping it alive as long as
// the route exists. As the newest matching route answers, a route added after this call can
// replace one of these.
void installGameServerRoutes(DevServer& server, std::shared_ptr<GameServerStore> store, const std::string& prefix) {
    auto s = store;
    // A request signed with the user's hash; answers the user or nullptr.
    auto signedUser = [s](const std::multimap<std::string, std::string>& f) -> const GameServerStore::User* {
        // Takes no lock: the calling handler already holds mu, and must keep holding it while it
        // uses the returned pointer.
        const auto* u = s->userById(field(f, "user_id"));
        return u && u->hash == field(f, "hash") ? u : nullptr;
    };
    auto refused = json{{"message", "auth"}};

    server.route("GET", prefix + "authorization_email/", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        std::string hash = field(r.query, "hash");
        // An account with a credential signs in by that alone, any other by its hash. The reply
        // hands out the hash in both cases, since that is what signed requests must carry
        // afterwards. An unconfirmed account still gets its full data with status 0, while an
        // unknown one gets the status alone.
        for (const auto& u : s->users)
            if (!hash.empty() && (u.credential.empty() ? u.hash : u.credential) == hash)
                return answer(res, {{"status", u.confirmed ? 1 : 0},
                                    {"user_id", u.id},
                                    {"name", u.name},
                                    {"date_added", u.dateAdded},
                                    {"hash", u.hash},
                                    {"hints", u.hints}});
        answer(res, {{"status", 0}});
    });
    server.route("GET", prefix + "get/scanword_record_time/", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto it = s->recordTimes.find(field(r.query, "scanword_id"));
        answer(res, {{"time", it == s->recordTimes.end() ? 0 : it->second}});
    });
    server.route("POST", prefix + "set/mark/", [s, signedUser, refused](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto f = r.form();
        if (!signedUser(f)) return answer(res, refused);
        auto& m = s->marks[field(f, "scanword_id")];
        // The mark is added before averaging, so the divisor is at least 1. Starting the sum at
        // 0.0 keeps it fractional: marks 4 and 5 average 4.5, not 4. Text that is no number counts
        // as 0.
        m.push_back(std::atoi(field(f, "mark").c_str()));
        answer(res, {{"averageMark", std::accumulate(m.begin(), m.end(), 0.0) / m.size()}});
    });
    server.route("GET", prefix + "set/time/", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        // Starts as null and becomes an object with the first field, so a request without query
        // fields is recorded as null. Values stay strings.
        json rec;
        for (const auto& [k, v] : r.query) rec[k] = v;
        s->times.push_back(rec);
        answer(res, {{"message", "ok"}});
    });
    server.route("POST", prefix + "set/scanwords/", [s, signedUser, refused](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto f = r.form();
        const auto* u = signedUser(f);
        if (!u) return answer(res, refused);
        json rows = parsed(field(f, "scanwords"));
        // Text that failed to parse arrives here as null and is refused like any other non-array,
        // before the player's progress is touched.
        if (!rows.is_array()) return answer(res, {{"message", "bad scanwords"}});
        json& mine = s->progress[u->id];
        // A player's first upload finds a fresh null entry; making it an object lets rows be keyed
        // by id, and leaves an empty object even when no row is stored.
        if (!mine.is_object()) mine = json::object();
        for (const auto& row : rows) {
            // contains() is false for anything but an object, so stray numbers or strings in the
            // array are skipped as well.
            if (!row.contains("id")) continue;
            json stored = row;
            stored["scanword_id"] = row["id"];
            stored.erase("id");
            // Rows merge into earlier uploads: the same id replaces its old row whole, other ids
            // stay. The key is the id's JSON text, so the number 5001 becomes "5001", while a
            // string id keeps its quotes. Inside the row the id is renamed to "scanword_id", the
            // form in which it is read back.
            mine[row["id"].dump()] = stored;
        }
        answer(res, {{"message", "ok"}});
    });
    // Reads of a player's data are signed too.
    server.route("POST", prefix + "get/scanwords/", [s, signedUser, refused](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        if (!signedUser(r.form())) return answer(res, refused);
        json out = json::array();
        auto it = s->progress.find(field(r.form(), "user_id"));
        // Only the rows go out, without their keys, in the text order of the keys: "10" comes
        // before "9". A player with nothing stored gets an empty array.
        if (it != s->progress.end())
            for (const auto& [k, row] : it->second.items()) out.push_back(row);
        answer(res, out);
    });
    server.route("POST", prefix + "get/settings/", [s, signedUser, refused](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        if (!signedUser(r.form())) return answer(res, refused);
        auto it = s->settings.find(field(r.form(), "user_id"));
        // A player who never saved gets {} without a "settings" field, which differs from a saved
        // null.
        answer(res, it == s->settings.end() ? json::object() : json{{"settings", it->second}});
    });
    server.route("POST", prefix + "set/settings/", [s, signedUser, refused](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto f = r.form();
        const auto* u = signedUser(f);
        if (!u) return answer(res, refused);
        // Replaces the earlier settings as a whole, with no merging; text that is not JSON is
        // stored as null.
        s->settings[u->id] = parsed(field(f, "settings"));
        answer(res, {{"message", "ok"}});
    });
    server.route("POST", prefix + "set/comment/index-v2.php",
                 [s, signedUser, refused](const DevRequest& r, DevResponse& res) {
                     std::lock_guard<std::mutex> lock(s->mu);
                     auto f = r.form();
                     const auto* u = signedUser(f);
                     if (!u) return answer(res, refused);
                     // The first comment turns a fresh null entry into an array. The name is
                     // copied, so the comment outlives a deleted account, and the text is kept
                     // exactly as received.
                     s->comments[field(f, "scanword_id")].push_back(
                         {{"user_name", u->name}, {"comment", field(f, "comment")}});
                     answer(res, {{"message", "ok"}});
                 });
    server.route("POST", prefix + "get/comment/index-v2.php", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto it = s->comments.find(field(r.form(), "scanword_id"));
        answer(res, it == s->comments.end() ? json::array() : it->second);
    });
    server.route("POST", prefix + "get/mark", [s](const DevRequest&, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        json out = json::array();
        // Ids are map keys of type string, so they are converted to numbers for the reply but
        // listed in text order.
        for (const auto& [id, m] : s->marks)
            out.push_back({{"id", std::atoi(id.c_str())}, {"mark", std::accumulate(m.begin(), m.end(), 0.0) / m.size()}});
        answer(res, out);
    });
    server.route("POST", prefix + "get/comment_count", [s](const DevRequest&, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        json out = json::array();
        for (const auto& [id, c] : s->comments) out.push_back({{"id", std::atoi(id.c_str())}, {"count", c.size()}});
        answer(res, out);
    });
    server.route("POST", prefix + "get/marks_count", [s](const DevRequest&, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        json out = json::array();
        for (const auto& [id, m] : s->marks) out.push_back({{"id", std::atoi(id.c_str())}, {"count", m.size()}});
        answer(res, out);
    });
    server.route("POST", prefix + "get/info_scanwords/index_v2.php", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto f = r.form();
        int from = std::atoi(field(f, "start_id").c_str()), to = std::atoi(field(f, "end_id").c_str());
        json out = json::array();
        // Both ends are included, but at most 10000 ids are looked at, which bounds the time mu is
        // held: 0 to 20000 stops after 9999. A start above the end gives an empty list.
        for (int id = from; id <= to && id - from < 10000; ++id) {
            std::string key = std::to_string(id);
            auto m = s->marks.find(key);
            auto c = s->comments.find(key);
            // Ids with neither marks nor comments are left out. With only the demo comments
            // stored, 5000 to 5003 yields two rows: 5001 with count 3 and 5002 with count 1, both
            // with mark 0.
            if (m == s->marks.end() && c == s->comments.end()) continue;
            double mark = m == s->marks.end() ? 0 : std::accumulate(m->second.begin(), m->second.end(), 0.0) /
                                                         m->second.size();
            out.push_back({{"id", id}, {"mark", mark}, {"comments_count", c == s->comments.end() ? 0 : c->second.size()}});
        }
        answer(res, {{"result", true}, {"response", out}});
    });
    server.route("POST", prefix + "set/user_question/", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        json rec;
        for (const auto& [k, v] : r.form()) rec[k] = v;
        s->questions.push_back(rec);
        answer(res, {{"message", "ok"}});
    });
    // The path is fixed on the root, so it does not move with the prefix.
    server.route("POST", "/api/set/suggestion/", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        json rec;
        for (const auto& [k, v] : r.form()) rec[k] = v;
        s->suggestions.push_back(rec);
        answer(res, {{"message", "ok"}});
    });
    // Accounts. A game-service or social player is found by its ids or made;
    // an e-mail account waits for its confirmation.
    server.route("GET", prefix + "registration_v2.php", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        std::string type = field(r.query, "registration_type"), gpgs = field(r.query, "gpgs_id"),
                    social = field(r.query, "social_id");
        std::string name = fromBase64(field(r.query, "name"));
        if (type.empty() || (gpgs.empty() && social.empty())) return answer(res, {{"state", "error"}});
        GameServerStore::User* found = nullptr;
        // A game-service id decides whenever it is sent; the social id is compared only without
        // one. The type must match too. For a known player the name and ids in the request are
        // ignored and the stored ones answered.
        for (auto& u : s->users)
            if (u.registrationType == type && ((!gpgs.empty() && u.gpgsId == gpgs) ||
                                               (gpgs.empty() && !social.empty() && u.socialId == social)))
                found = &u;
        if (!found) {
            GameServerStore::User u;
            u.id = std::to_string(s->nextId++);
            u.name = name;
            // The size is taken before the new user is added: in an empty store the first account
            // gets id "1000" and hash "s1000-0".
            u.hash = "s" + u.id + "-" + std::to_string(s->users.size());
            u.registrationType = type;
            u.gpgsId = gpgs;
            u.socialId = social;
            s->users.push_back(u);
            // Must be taken after push_back, which may move the whole vector.
            found = &s->users.back();
        }
        answer(res, {{"state", "ok"},
                     {"user_id", std::atoi(found->id.c_str())},
                     {"name", found->name},
                     {"registration_type", found->registrationType},
                     {"date_added", found->dateAdded},
                     {"hash", found->hash}});
    });
    server.route("GET", prefix + "registration.php", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        std::string email = fromBase64(field(r.query, "email"));
        std::string credential = field(r.query, "hash");
        // The credential must have the 32 characters of an MD5 in hex; only its length is checked.
        if (email.empty() || credential.size() != 32) return answer(res, {{"message", "bad_request"}});
        if (s->userByEmail(email)) return answer(res, {{"message", "already_registered"}});
        GameServerStore::User u;
        u.id = std::to_string(s->nextId++);
        u.name = fromBase64(field(r.query, "name"));
        u.hash = "e" + u.id + "-" + std::to_string(s->users.size());
        u.email = email;
        u.credential = credential;
        // Overrides the default of true, so sign-in answers status 0 until confirm() is called
        // with this address.
        u.confirmed = false;
        s->users.push_back(u);
        answer(res, {{"message", "sent"}});
    });
    server.route("POST", prefix + "checker.php", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto f = r.form();
        std::string type = field(f, "registration_type"), social = field(f, "social_id");
        // The one "social_id" field is compared with both stored ids, so a game-service player is
        // found through it too.
        for (const auto& u : s->users)
            if (!social.empty() && u.registrationType == type && (u.socialId == social || u.gpgsId == social))
                return answer(res, {{"state", "ok"}});
        answer(res, {{"state", "not_found"}});
    });
    server.route("POST", prefix + "update.php", [s](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto f = r.form();
        // The account needs a game-service id of its own; without that condition, one lacking it
        // would match a request that leaves the field out.
        for (auto& u : s->users)
            if (u.id == field(f, "user_id") && u.hash == field(f, "hash") && !u.gpgsId.empty() &&
                u.gpgsId == field(f, "gpgs_id")) {
                // The hash changes with each update, "s1000-0" to "s1000-0u", so signed requests
                // with the old one are refused from then on and the client must keep the new one
                // from the reply.
                u.hash += "u";
                return answer(res, {{"state", "ok"}, {"name", u.name}, {"hash", u.hash}});
            }
        answer(res, {{"state", "error"}});
    });
    server.route("POST", prefix + "del/account/index.php", [s, signedUser](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(s->mu);
        auto f = r.form();
        const auto* u = signedUser(f);
        if (!u) return answer(res, {{"message", "Пользователь не найден"}});
        // Copied because u points into the vector that the next statement erases from. Marks and
        // comments are kept, as they are stored by scanword and not by user.
        std::string id = u->id;
        std::erase_if(s->users, [&](const GameServerStore::User& x) { return x.id == id; });
        s->progress.erase(id);
        s->settings.erase(id);
        answer(res, {{"state", "ok"}});
    });
}

std::string base64(const std::string& bytes) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast to unsigned char keeps bytes from 0x80 up, as in UTF-8 Cyrillic, from spreading
        // sign bits over the group. "A" gives 0x410000, whose top two sextets are both 16, "Q";
        // the two missing bytes become "=", so the result is "QQ==".
        uint32_t v = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? abc[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? abc[v & 63] : '=';
    }
    return out;
}

// Appends on each call, so calling it twice doubles the comments. It takes mu itself, so the
// caller must not hold it.
void addDemoComments(GameServerStore& store) {
    std::lock_guard<std::mutex> lock(store.mu);
    auto add = [&](const std::string& id, const std::string& name, const std::string& text) {
        store.comments[id].push_back({{"user_name", name}, {"comment", base64(text)}});
    };
    add("5001", "Аня", "Отличный сканворд, решила за вечер!");
    add("5001", "Павел", "Ежевика на картинке сбила с толку, но в итоге разгадал.");
    add("5001", "Марина", "Спасибо! Жду новых выпусков.");
    add("5002", "Олег", "Домашний уют — самое то для воскресенья.");
}

}  // namespace devserver
