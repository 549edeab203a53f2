#pragma once
// Redemption of a promo code at the promo-code service: GET of
// "<base>/pc/<private code>/redeem/<code>", each code one path segment, and
// the service's plain-text answer read into what the dialogs do with it.
// The private code is part of the address only: nothing here logs it.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/net/Network.h"

namespace PromoCode {

inline constexpr int kTimeoutMs = 10000;
// The largest grant read from "OK|n": more digits are not a number of hints.
inline constexpr size_t kMaxDigits = 6;

struct Answer {
    enum class Kind {
        NoAnswer,     // no connection, no reply within the time-out
        UnknownCode,  // "ERROR|Unknown Code"
        Granted,      // "OK|n" on a 2xx reply, n of 1 to 6 digits
        NotANumber,   // "OK|" followed by anything else, or not on a 2xx reply
        AlreadyUsed,  // "ERROR|Code Already Used"
        Other,        // any other body
    };
    Kind kind = Kind::Other;
    int64_t hints = 0;  // Granted only
};

// One path segment: every byte but ASCII letters, digits and "_" as %xx, so
// "", ".", "..", "/", "?", spaces and Cyrillic never change the path.
std::string segment(const std::string& text);
// The address for a typed code under PROMO_SERVICE_URL with PROMO_PRIVATE_CODE.
std::string redeemUrl(const std::string& code);
Answer readAnswer(const engine::net::NetworkEvent& event);
// Sends the request; the callback hears exactly one answer unless cancelled.
engine::net::RequestId redeem(const std::string& code, std::function<void(const Answer&)> callback);

// "Вы получили %s %s" with the plural form of "подсказку!" for n.
std::string grantedText(int64_t n);
// The plural form alone ("подсказку!", "подсказки!", "подсказок!").
std::string hintsWord(int64_t n);

}  // namespace PromoCode
