/*
 * Builds a table that maps each name in kOperations to a function returning an empty value.
 */
#include "View/Win/IView.h"

namespace View::Win::IView {

engine::Value contract() {
    engine::Value t = engine::Value::object();
    for (auto name : kOperations) t[std::string(name)] = engine::Value([](const engine::Array&) { return engine::Value(); });
    return t;
}

}  // namespace View::Win::IView
