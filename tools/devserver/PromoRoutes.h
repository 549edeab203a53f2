#pragma once
// The fake promo-code service of the loopback server: GET of
// "<prefix>pc/<private code>/redeem/<code>", each code one percent-encoded
// path segment, over a table of codes that each grant their hints once.
// Answers as the real service: "OK|n", "ERROR|Unknown Code",
// "ERROR|Code Already Used"; a wrong private code gets 403.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/devserver/DevServer.h"

namespace devserver {

struct PromoStore {
    struct Code {
        int hints = 0;
        bool used = false;
    };
    mutable std::mutex mu;
    std::string privateCode;            // "" takes any
    std::map<std::string, Code> codes;  // decoded code -> grant
    std::vector<std::string> targets;   // raw request targets, as received
    std::vector<std::string> typed;     // decoded codes, as received

    void addCode(const std::string& code, int hints);
    std::vector<std::string> receivedTargets() const;
    std::vector<std::string> receivedCodes() const;
};

// A store with the demo codes ("TARVEL5" 5 hints, "TARVEL1" 1, "ПОДАРОК" 22).
std::shared_ptr<PromoStore> demoPromoStore(const std::string& privateCode);

// prefix "/promo/" gives PROMO_SERVICE_URL = baseUrl() + "/promo".
void installPromoRoutes(DevServer& server, std::shared_ptr<PromoStore> store, const std::string& prefix = "/promo/");

}  // namespace devserver
