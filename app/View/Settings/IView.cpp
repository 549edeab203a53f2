/*
 * Builds the settings scene's operation tables: an empty one to check against, and one that
 * forwards to a view.
 */
#include "View/Settings/IView.h"

namespace View::Settings {

using engine::Value;

Value IView::contract() {
    return Value::object({{"createScreen", Value([](const engine::Array&) { return Value(); })}});
}

Value IView::bind(const std::shared_ptr<IView>& view) {
    std::weak_ptr<IView> weak = view;
    return Value::object({{"createScreen", Value([weak](const engine::Array& args) {
                               // A call without arguments still reaches the view, with an empty
                               // Value as the list.
                               if (auto v = weak.lock()) v->createScreen(args.empty() ? Value() : args[0]);
                               return Value();
                           })}});
}

}  // namespace View::Settings
