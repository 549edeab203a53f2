/*
 * Posts an account kind and social id to the game server as text and boils the answer down to one
 * boolean for the listener.
 */
#include "PostSocial/UserExists.h"

#include "PostSocial/UserLogin.h"
#include "apiServer.h"
#include "engine/core/Error.h"
#include "engine/data/Json.h"
#include "engine/data/ValueText.h"

namespace PostSocial::UserExists {

void isExists(const engine::Value& kind, const engine::Value& socialId,
              std::function<void(const engine::Value&)> listener) {
    // Raised before anything is sent; when several arguments are missing, only the first is named.
    if (kind.isNull()) throw engine::Error("argument #1 'registration_type' is missing");
    if (socialId.isNull()) throw engine::Error("argument #2 'social_id' is missing");
    if (!listener) throw engine::Error("argument #3 'listener' is missing");
    using engine::data::scalarText;
    apiServer::request(
        "POST", "checker.php", {{"registration_type", scalarText(kind)}, {"social_id", scalarText(socialId)}},
        [listener](const engine::net::NetworkEvent& e) {
            if (e.isError || e.status < 200 || e.status > 300) return;
            auto reply = engine::data::decode(e.response);
            // A body that does not decode, or any state but "ok", counts as no account. A failed
            // request has already returned, so it is never reported as false.
            bool exists = reply && reply->get("state").asText() == "ok";
            listener(engine::Value::object({{"isExists", exists}}));
        },
        UserLogin::kTimeoutMs);
}

}  // namespace PostSocial::UserExists
