/*
 * Builds the two headings of the answer picker as nested values: mode, then lines, then words. The
 * tree is made once, on first use, and handed out by const reference, so callers share it and
 * cannot alter it through that reference.
 */
#include "Presenter/Win/winQuestionOptions.h"

namespace winQuestionOptions {

using engine::Value;

namespace {

Value word(const char* text, bool red, double size, const Value& rotation = {}) {
    Value w = Value::object({{"text", text},
                             {"color", red ? Value::array({1, 0, 0}) : Value::array({1, 1, 1})},
                             {"fontSize", size}});
    // The key is added only when an angle is given, so a view can tell an upright word by its
    // absence; "НЕ" is the one word with an angle, -18.
    if (!rotation.isNull()) w["rotation"] = rotation;
    return w;
}

}  // namespace

const Value& get() {
    static const Value options = Value::object({
        {"worst", Value::array({Value::array({word("ОТМЕТЬТЕ", false, 16), word("САМЫЙ", false, 16)}),
                                Value::array({word("НЕ", true, 16, -18), word("ИНТЕРЕСНЫЙ", false, 16),
                                              word("ОТВЕТ", false, 16)})})},
        {"best", Value::array({Value::array({word("ОТМЕТЬТЕ", false, 16), word("САМЫЙ", true, 18)}),
                               Value::array({word("ИНТЕРЕСНЫЙ", true, 18), word("ОТВЕТ", false, 16)})})},
    });
    return options;
}

const Value& heading(const std::string& mode) { return get().get(mode); }

}  // namespace winQuestionOptions
