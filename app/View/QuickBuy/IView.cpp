/*
 * Exposes a view as a table of callable values that forward to it for as long as it lives, and
 * offers a matching table of functions that do nothing, which serves as the list of required
 * names.
 */
#include "View/QuickBuy/IView.h"

namespace View::QuickBuy {

using engine::Value;

Value IView::contract() {
    const Value none([](const engine::Array&) { return Value(); });
    return Value::object({{"startVideoCountdown", none},
                          {"onTimerInit", none},
                          {"showVideoAlert", none},
                          {"showMessageVideoShownNotAllowed", none},
                          {"showMessageVideoNotAvailable", none}});
}

Value IView::bind(const std::shared_ptr<IView>& view) {
    // The table must not keep the view alive. Once the view is gone its operations do nothing and
    // return an empty Value; during a call, the locked pointer holds it until the operation ends.
    std::weak_ptr<IView> weak = view;
    auto op = [weak](auto fn) {
        return Value([weak, fn](const engine::Array& args) {
            if (auto v = weak.lock()) fn(*v, args);
            return Value();
        });
    };
    // A call to onTimerInit without arguments counts as 0 seconds.
    return Value::object({
        {"startVideoCountdown", op([](IView& v, const engine::Array&) { v.startVideoCountdown(); })},
        {"onTimerInit",
         op([](IView& v, const engine::Array& a) { v.onTimerInit(a.empty() ? 0 : a[0].asInt()); })},
        {"showVideoAlert", op([](IView& v, const engine::Array&) { v.showVideoAlert(); })},
        {"showMessageVideoShownNotAllowed",
         op([](IView& v, const engine::Array&) { v.showMessageVideoShownNotAllowed(); })},
        {"showMessageVideoNotAvailable", op([](IView& v, const engine::Array&) { v.showMessageVideoNotAvailable(); })},
        {"gotoParentScene", op([](IView& v, const engine::Array&) { v.gotoParentScene(); })},
    });
}

}  // namespace View::QuickBuy
