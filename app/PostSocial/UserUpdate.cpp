/*
 * Sends the player's id, hash and game-service id to the server and merges a confirmed answer into
 * the global user record.
 */
#include "PostSocial/UserUpdate.h"

#include "Model/Settings/ConfigManager.h"
#include "PostSocial/UserLogin.h"
#include "apiServer.h"
#include "engine/core/Error.h"
#include "engine/data/Json.h"
#include "engine/data/ValueText.h"

namespace PostSocial::UserUpdate {

void update(const engine::Value& userId, const engine::Value& userHash, const engine::Value& gpgsId) {
    // Arguments are checked in order before the request, so a throw means nothing was sent.
    if (userId.isNull()) throw engine::Error("argument #1 'userId' is missing");
    if (userHash.isNull()) throw engine::Error("argument #2 'userHash' is missing");
    if (gpgsId.isNull()) throw engine::Error("argument #3 'gpgsId' is missing");
    using engine::data::scalarText;
    apiServer::request(
        "POST", "update.php",
        {{"user_id", scalarText(userId)}, {"hash", scalarText(userHash)}, {"gpgs_id", scalarText(gpgsId)}},
        [](const engine::net::NetworkEvent& e) {
            if (e.isError || e.status < 200 || e.status > 300) return;
            auto reply = engine::data::decode(e.response);
            if (!reply || reply->get("state").asText() != "ok") return;
            const engine::Value& hash = reply->get("hash");
            // The stored hash is replaced below, so a reply without a usable one must stop here or
            // it would overwrite a working credential.
            if (!hash.isText() || hash.asText().empty()) return;
            engine::Value& u = user();
            if (!u.isObject()) u = engine::Value::object();
            // Without a text name in the reply, the current name stays.
            if (reply->get("name").isText()) u["name"] = reply->get("name");
            u["hash"] = hash;
            u["registration_type"] = "gpgs";
            // Comes last, so the stored record has the new name, hash and type together.
            ConfigManager::setUser(u);
        },
        UserLogin::kTimeoutMs);
}

}  // namespace PostSocial::UserUpdate
