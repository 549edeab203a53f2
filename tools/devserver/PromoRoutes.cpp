/*
 * Answers promo-code redemptions from an in-memory table, granting a code's hints on its first
 * use. The route handler shares ownership of the store, so the store lives as long as the route
 * does. It logs the request, checks the path, then the private code, then the code's state, all
 * under the store's mutex, so two parallel requests cannot both redeem one code.
 */
#include "tools/devserver/PromoRoutes.h"

namespace devserver {

void PromoStore::addCode(const std::string& code, int hints) {
    std::lock_guard<std::mutex> lock(mu);
    // Adding a known code again replaces its entry, which also makes a used code redeemable again.
    codes[code] = Code{hints, false};
}

std::vector<std::string> PromoStore::receivedTargets() const {
    std::lock_guard<std::mutex> lock(mu);
    return targets;
}

std::vector<std::string> PromoStore::receivedCodes() const {
    std::lock_guard<std::mutex> lock(mu);
    return typed;
}

std::shared_ptr<PromoStore> demoPromoStore(const std::string& privateCode) {
    auto s = std::make_shared<PromoStore>();
    s->privateCode = privateCode;
    s->addCode("TARVEL5", 5);
    s->addCode("TARVEL1", 1);
    s->addCode("ПОДАРОК", 22);
    return s;
}

void installPromoRoutes(DevServer& server, std::shared_ptr<PromoStore> store, const std::string& prefix) {
    const std::string head = prefix + "pc/";
    server.route("GET", "^" + head + ".*$", [store, head](const DevRequest& r, DevResponse& res) {
        std::lock_guard<std::mutex> lock(store->mu);
        store->targets.push_back(r.target);
        // Split the raw target, so an encoded "/" inside a code stays in it.
        std::string rest = r.target.substr(0, r.target.find('?'));
        if (rest.rfind(head, 0) != 0) {
            res.status = 404;
            res.body = "not found";
            return;
        }
        rest = rest.substr(head.size());
        const size_t slash = rest.find('/');
        const std::string marker = "/redeem/";
        // For "/promo/pc/ab/redeem/X%2FY?z=1" rest is "ab/redeem/X%2FY" and slash is 2; the raw
        // code holds no further "/", so it passes and is decoded afterwards.
        if (slash == std::string::npos || rest.compare(slash, marker.size(), marker) != 0 ||
            rest.find('/', slash + marker.size()) != std::string::npos) {
            res.status = 404;
            res.body = "not found";
            return;
        }
        const std::string priv = urlDecode(rest.substr(0, slash), false);
        const std::string code = urlDecode(rest.substr(slash + marker.size()), false);
        // Logged before the private code is checked, so receivedCodes() includes codes refused
        // with 403 but none from malformed paths.
        store->typed.push_back(code);
        if (!store->privateCode.empty() && priv != store->privateCode) {
            res.status = 403;
            res.body = "ERROR|Forbidden";
            return;
        }
        auto it = store->codes.find(code);
        if (it == store->codes.end()) {
            res.body = "ERROR|Unknown Code";
        } else if (it->second.used) {
            res.body = "ERROR|Code Already Used";
        } else {
            it->second.used = true;
            res.body = "OK|" + std::to_string(it->second.hints);
        }
    });
}

}  // namespace devserver
