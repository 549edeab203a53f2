/*
 * Turns a comments view into a table of callable operations, and supplies the smaller table of
 * names that a presenter requires.
 */
#include "View/Comments/IView.h"

namespace View::Comments {

using engine::Value;

Value IView::contract() {
    return Value::object({{"createGread", Value([](const engine::Array&) { return Value(); })}});
}

Value IView::bind(const std::shared_ptr<IView>& view) {
    std::weak_ptr<IView> weak = view;
    // Each operation holds the view weakly, so the table does not keep it alive; calls made after
    // the view is gone do nothing and return null.
    auto op = [weak](auto fn) {
        return Value([weak, fn](const engine::Array& args) {
            if (auto v = weak.lock()) fn(*v, args);
            return Value();
        });
    };
    return Value::object({
        {"createGread", op([](IView& v, const engine::Array& a) { v.createGread(a.empty() ? Value() : a[0]); })},
        {"startActivityIndicator", op([](IView& v, const engine::Array&) { v.startActivityIndicator(); })},
        {"stopActivityIndicator", op([](IView& v, const engine::Array&) { v.stopActivityIndicator(); })},
    });
}

}  // namespace View::Comments
