/*
 * Opens the system sign-in dialog for the "apple" kind and passes an accepted answer on as a user
 * id and one joined name.
 */
#include "PostSocial/Login.h"

#include <cstdlib>

#include "engine/sdk/Social.h"
#include "engine/system/Device.h"

namespace PostSocial::Login {
namespace {

bool dialogAvailable() {
    const auto& dev = engine::system::device();
    if (!dev.isIos()) return false;
    // Four characters cover a two-digit major version: "13.4.1" gives "13.4" and passes, while
    // "9.3.5" gives "9.3.", which atof reads as 9.3.
    std::string head = dev.platformVersion.substr(0, 4);
    return std::atof(head.c_str()) >= 13;
}

}  // namespace

void get(const std::string& kind, Listener listener) {
    if (kind != "apple" || !dialogAvailable()) return;
    engine::sdk::appleSignIn().signIn({"fullName"}, [listener](const engine::Value& reply) {
        if (reply.get("isError").truthy() || !listener) return;
        const engine::Value& name = reply.get("fullName");
        std::string given = name.get("givenName").asText(), family = name.get("familyName").asText();
        // The space goes in only when both parts are there, so a lone part carries no stray blank.
        std::string full = given.empty() || family.empty() ? given + family : given + " " + family;
        listener(reply.get("user").asText(), full);
    });
}

}  // namespace PostSocial::Login
