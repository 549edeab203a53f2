/*
 * Opens the link dialog directly when an access token exists, and otherwise after a successful
 * login.
 */
#include "PostSocial/Facebook.h"

#include "engine/sdk/Social.h"

namespace PostSocial::Facebook {

void post(const engine::Value& record) {
    auto& fb = engine::sdk::facebook();
    if (!fb.accessToken().isNull()) {
        fb.showDialog("link", record);
        return;
    }
    // The record is captured by copy, because the caller's reference may be gone by the time the
    // login answers.
    fb.login({"publish_actions"}, [record](const engine::Value& e) {
        if (e.get("phase").asText() == "login") engine::sdk::facebook().showDialog("link", record);
    });
}

void init() {
    engine::sdk::facebook().init([](const engine::Value& e) {
        if (e.get("phase").asText() == "initialized") engine::sdk::facebook().publishInstall();
    });
}

}  // namespace PostSocial::Facebook
