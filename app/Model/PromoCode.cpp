/*
 * Turns a typed promo code into a GET request and the service's plain-text reply into an Answer.
 * redeem asks redeemUrl for the address, sends it, and hands the callback what readAnswer makes of
 * the final event. Nothing is kept between calls. The two text functions word a grant for display.
 */
#include "Model/PromoCode.h"

#include "const.h"
#include "engine/data/Url.h"
#include "func.h"

namespace PromoCode {

std::string segment(const std::string& text) { return engine::data::strictEncode(text); }

std::string redeemUrl(const std::string& code) {
    std::string base = Const::PROMO_SERVICE_URL;
    while (!base.empty() && base.back() == '/') base.pop_back();
    if (base.empty()) return "";  // no service: the request fails as a network error
    return base + "/pc/" + segment(Const::PROMO_PRIVATE_CODE) + "/redeem/" + segment(code);
}

Answer readAnswer(const engine::net::NetworkEvent& event) {
    Answer a;
    if (event.isError) {
        a.kind = Answer::Kind::NoAnswer;
        return a;
    }
    const std::string& body = event.response;
    if (body == "ERROR|Unknown Code") {
        a.kind = Answer::Kind::UnknownCode;
        return a;
    }
    if (body.rfind("OK|", 0) == 0) {
        // Set before the checks, so each early return below reports NotANumber; Granted is reached
        // only when all of them pass.
        a.kind = Answer::Kind::NotANumber;
        if (event.status < 200 || event.status > 299) return a;
        // "OK|25" with a trailing line feed is cut to "25" and gives 25 hints.
        std::string rest = body.substr(3);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\n' || rest.back() == '\r')) rest.pop_back();
        // The length limit, with the digits-only test, keeps std::stoll from throwing on overflow
        // or on text.
        if (rest.empty() || rest.size() > kMaxDigits) return a;
        for (char c : rest)
            if (c < '0' || c > '9') return a;
        a.kind = Answer::Kind::Granted;
        a.hints = std::stoll(rest);
        return a;
    }
    if (body == "ERROR|Code Already Used") {
        a.kind = Answer::Kind::AlreadyUsed;
        return a;
    }
    return a;
}

engine::net::RequestId redeem(const std::string& code, std::function<void(const Answer&)> callback) {
    engine::net::RequestParams p;
    p.timeout = kTimeoutMs;
    return engine::net::request(
        redeemUrl(code), "GET",
        [callback](const engine::net::NetworkEvent& e) {
            // Events of other phases are dropped, so an unfinished reply is not read as an answer.
            if (e.phase != "ended") return;
            if (callback) callback(readAnswer(e));
        },
        p);
}

std::string hintsWord(int64_t n) {
    return func::getNumEnding(engine::Value(n), {"подсказку!", "подсказки!", "подсказок!"});
}

std::string grantedText(int64_t n) { return "Вы получили " + std::to_string(n) + " " + hintsWord(n); }

}  // namespace PromoCode
