/*
 * Builds the tables through which the hints presenter reaches its scene: empty operations for the
 * check, and forwarding ones that unpack the argument array into typed calls.
 */
#include "View/Shop/IView.h"

namespace View::Shop {

using engine::Value;

namespace {
// A missing argument counts as 0, so a call without one sets zero hints or starts a countdown of
// zero seconds.
int64_t firstInt(const engine::Array& args) { return args.empty() ? 0 : args[0].asInt(); }
}  // namespace

Value IView::contract() {
    const Value none([](const engine::Array&) { return Value(); });
    return Value::object({{"setCountHints", none},
                          {"showVideoInfo", none},
                          {"showMessageVideoNotAvailable", none},
                          {"startVideoCountdown", none}});
}

Value IView::bind(const std::shared_ptr<IView>& view) {
    std::weak_ptr<IView> weak = view;
    // Wraps each forwarder with the same liveness check. The locked pointer keeps the view alive
    // until the call returns, even if the call drops its last other owner.
    auto op = [weak](auto fn) {
        return Value([weak, fn](const engine::Array& args) {
            if (auto v = weak.lock()) fn(*v, args);
            return Value();
        });
    };
    return Value::object({
        {"setCountHints", op([](IView& v, const engine::Array& a) { v.setCountHints(firstInt(a)); })},
        {"showVideoInfo", op([](IView& v, const engine::Array&) { v.showVideoInfo(); })},
        {"showMessageVideoNotAvailable", op([](IView& v, const engine::Array&) { v.showMessageVideoNotAvailable(); })},
        {"startVideoCountdown", op([](IView& v, const engine::Array& a) { v.startVideoCountdown(firstInt(a)); })},
        {"blinkRewardedVideo", op([](IView& v, const engine::Array&) { v.blinkRewardedVideo(); })},
    });
}

}  // namespace View::Shop
