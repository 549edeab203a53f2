/*
 * Registers and signs in players and writes the confirmed one into the global user record.
 * registrationService and authorization follow one path: beginSignIn cancels the previous request
 * and hands out a generation, the reply is dropped unless that generation is still current, and
 * the record is changed only after the id and hash pass their checks. registration stays outside
 * this path, because it only asks for an account and signs nobody in. The shared State belongs to
 * the runtime and holds the request in flight and the latest generation.
 */
#include "PostSocial/UserLogin.h"

#include <cctype>
#include <utility>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Settings/ConfigManager.h"
#include "apiServer.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/data/Md5.h"
#include "engine/data/ValueText.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"

namespace PostSocial::UserLogin {
namespace {

namespace net = engine::net;
using engine::data::scalarText;

struct State {
    std::string returnTo;
    bool returnFlag = false;
    // 0 means that no sign-in is waiting for a reply.
    net::RequestId inFlight = 0;
    // Grows by one with each sign-in. If sign-in 1 is still out when sign-in 2 starts, a late
    // reply to 1 no longer matches and is ignored.
    uint64_t generation = 0;
};
State& state() { return engine::runtime().service<State>(); }

// Starts a new sign-in: the one in flight is cancelled and its reply, should
// it still come, is ignored. Answers the new sign-in's generation.
uint64_t beginSignIn() {
    State& s = state();
    if (s.inFlight) net::cancel(s.inFlight);
    s.inFlight = 0;
    return ++s.generation;
}
bool isCurrent(uint64_t generation) { return state().generation == generation; }

void toast(const std::string& text, const char* duration) {
    engine::native::toast(text, Value::object({{"duration", duration}, {"gravity", "TopCenter"}}));
}
void toastNoNetwork() { toast("Отсутствует интернет подключение", "long"); }

// Bodies that do not decode and JSON that is not an object both become a null Value, so the
// caller's field checks turn them down like any other refusal.
Value decodedObject(const std::string& text) {
    auto v = engine::data::decode(text);
    return v && v->isObject() ? *v : Value();
}

bool hasHash(const Value& reply) { return reply.get("hash").isText() && !reply.get("hash").asText().empty(); }

std::string textOrNil(const Value& v) { return v.isNull() ? "nil" : scalarText(v); }
// Tells only whether a value is there, which keeps the ids themselves out of the session log.
std::string setOrNil(const Value& v) { return v.isNull() ? "nil" : "set"; }

void hideCurrentOverlay() { engine::scene::hideOverlay("fade", 400); }

}  // namespace

// registration and authorization both send this value, so a change to the order or the hash here
// would stop existing accounts from matching.
std::string credential(const std::string& email, const std::string& password) {
    return engine::data::md5Hex(password + email);
}

// One bad character voids the whole code instead of being skipped: " 12 ab" gives "12ab", but
// "12-ab" gives "".
std::string cleanCode(const std::string& code) {
    std::string out;
    // unsigned char matters: isspace and isalnum are undefined for negative values, which bytes of
    // non-ASCII text have where char is signed.
    for (unsigned char c : code) {
        if (std::isspace(c)) continue;
        if (c >= 0x80 || !std::isalnum(c)) return "";
        out += static_cast<char>(c);
    }
    return out;
}

// Works on the canonical text of the id. The first character must be 1 to 9, which rules out "0",
// a sign and leading zeros; the loop then rules out fractions such as "1.5".
bool isPlayerId(const Value& id) {
    std::string c = ConfigManager::canonicalId(id);
    if (c.empty() || c[0] < '1' || c[0] > '9') return false;
    for (char ch : c)
        if (ch < '0' || ch > '9') return false;
    return true;
}

void registrationService(const Value& player, const Value& kind, const Value& socialIdArg, std::function<void()> done) {
    if (!player.isObject()) return;
    const Value& name = player.get("playerName");
    const Value& gpgsId = player.get("playerId");
    Value socialId = socialIdArg.isNull() ? Value("") : socialIdArg;
    // This exit comes before beginSignIn, so a call with missing data leaves a sign-in already in
    // flight untouched.
    if (name.isNull() || kind.isNull() || gpgsId.isNull()) {
        // The ids are only said to be there or not: they name a person.
        SessionLog::variablesState(Value::object({{"const.API_PATH", Const::API_PATH},
                                                  {"user_name", textOrNil(name)},
                                                  {"registration_type", textOrNil(kind)},
                                                  {"gpgs_id", setOrNil(gpgsId)},
                                                  {"social_id", setOrNil(socialIdArg)}}));
        // The alert is shown from a timer, after this call has returned.
        engine::runtime().performWithDelay(1, [](const engine::TimerEvent&) {
            engine::native::showAlert("Ошибка", "Ошибка авторизации, синхронизация не работает", {"Ok"});
        });
        return;
    }
    std::string sentName = scalarText(name), sentKind = scalarText(kind);
    // Taken before the request is sent, so that the callback can capture the number it will be
    // checked against.
    uint64_t generation = beginSignIn();
    state().inFlight = apiServer::request(
        "GET", "registration_v2.php",
        {{"name", engine::data::base64Encode(sentName)},
         {"registration_type", sentKind},
         {"gpgs_id", scalarText(gpgsId)},
         {"social_id", scalarText(socialId)}},
        [generation, sentName, sentKind, done = std::move(done)](const net::NetworkEvent& e) {
            // Must stay first: an outdated reply would otherwise clear the newer request's id and
            // switch off its activity indicator.
            if (!isCurrent(generation)) return;
            state().inFlight = 0;
            engine::native::setActivityIndicator(false);
            if (e.isError) return;
            Value reply = decodedObject(e.response);
            // All three checks come before the record is touched, so a refusal leaves the current
            // player as it was.
            if (reply.get("state").asText() != "ok" || !isPlayerId(reply.get("user_id")) || !hasHash(reply)) return;
            Value& u = user();
            if (!u.isObject()) u = Value::object();
            u["id"] = reply.get("user_id");
            const Value& n = reply.get("name");
            // The server's name wins; when it is absent or empty, the name that was sent is kept.
            // The registration type below follows the same rule.
            u["name"] = n.isText() && !n.asText().empty() ? n : Value(sentName);
            const Value& t = reply.get("registration_type");
            u["registration_type"] = t.isText() && !t.asText().empty() ? t : Value(sentKind);
            u["date_added"] = reply.get("date_added");
            u["hash"] = reply.get("hash");
            // Called once every field is filled in, so a half-updated player is never stored.
            ConfigManager::setUser(u);
            toast("Вход успешно выполнен", "short");
            if (done) done();
        },
        kTimeoutMs);
    engine::native::setActivityIndicator(true);
}

// The unnamed argument is ignored. No generation is taken here, so this call neither cancels a
// sign-in in flight nor has its own reply dropped by a later one.
void registration(const std::string& kind, const Value&, const std::string& email, const std::string& password,
                  const std::string& name, const std::string& code, const Value& spam) {
    if (kind != "email") return;
    apiServer::request("GET", "registration.php",
                       {{"name", engine::data::base64Encode(name)},
                        {"email", engine::data::base64Encode(email)},
                        {"hash", credential(email, password)},
                        {"spam", scalarText(spam)},
                        {"code", cleanCode(code)}},
                       [](const net::NetworkEvent& e) {
                           if (e.isError) return toastNoNetwork();
                           auto reply = engine::data::decode(e.response);
                           // An unreadable reply closes the overlay without a message, whereas a
                           // network error above leaves it open under a toast.
                           if (!reply) return hideCurrentOverlay();
                           if (reply->get("message").asText() == "already_registered") {
                               engine::native::showAlert("Ошибка", "Этот e-mail уже был зарегистрирован ранее!",
                                                         {"OK"});
                               return hideCurrentOverlay();
                           }
                           engine::native::showAlert(
                               "Подтвердите e-mail", "Мы отправили Вам письмо для подтверждения", {"OK"},
                               [](const engine::native::AlertEvent& a) {
                                   if (a.action == "clicked")
                                       toast("Мы отправили Вам письмо для подтверждения", "long");
                               });
                           hideCurrentOverlay();
                       },
                       kTimeoutMs);
}

void authorization(const std::string& kind, const Value&, const std::string& email, const std::string& password) {
    if (kind != "email") return;
    uint64_t generation = beginSignIn();
    // The reply arrives here as a Value, not as a raw network event, so failures are read from its
    // fields: null means wrong credentials and isError means no connection.
    state().inFlight = apiServer::singIn(email, credential(email, password), [generation](const Value& reply) {
        if (!isCurrent(generation)) return;
        state().inFlight = 0;
        engine::native::setActivityIndicator(false);
        auto wrong = [] { engine::native::showAlert("Ошибка", "Неверный пароль или e-mail!", {"OK"}); };
        if (reply.isNull()) return wrong();
        if (reply.get("isError").truthy()) return toastNoNetwork();
        const Value& status = reply.get("status");
        // Only the number 1 counts as a confirmed address; a missing status or the text "1" ends
        // in the alert.
        if (!status.isNumber() || status.asNumber() != 1) {
            engine::native::showAlert("Ошибка", "Вы не подтвердили этот e-mail!", {"OK"});
            return;
        }
        if (!isPlayerId(reply.get("user_id")) || !hasHash(reply)) return wrong();
        Value& u = user();
        if (!u.isObject()) u = Value::object();
        u["id"] = reply.get("user_id");
        u["name"] = reply.get("name");
        u["registration_type"] = "email";
        // The record is updated in place, so a social id left by an earlier sign-in of another
        // kind would otherwise stay with the e-mail account.
        u.erase("social_id");
        u["date_added"] = reply.get("date_added");
        u["hash"] = reply.get("hash");
        ConfigManager::setUser(u);
        const Value& hints = reply.get("hints");
        // Accepts a real number without a fraction: 5 and 5.0 both count as five hints, 5.5 gives
        // none.
        bool whole = hints.isInteger() || (hints.isReal() && hints.asNumber() == static_cast<double>(hints.asInt()));
        // Amounts outside 1 to 999999 are passed over without a message, and the sign-in itself
        // still succeeds.
        if (whole && hints.asInt() >= 1 && hints.asInt() <= 999999) {
            int64_t n = hints.asInt();
            ConfigManager::addHints(n);
            // The player is already stored above; this save follows the added hints.
            ConfigManager::save();
            engine::native::showAlert("Поздравляем!", "Вы получили " + std::to_string(n) + " подсказок!", {"OK"});
        }
        toast("Вход успешно выполнен", "short");
    });
    engine::native::setActivityIndicator(true);
}

void setReturnTo(const std::string& scene, bool flag) {
    state().returnTo = scene;
    state().returnFlag = flag;
}

}  // namespace PostSocial::UserLogin
