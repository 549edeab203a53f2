/*
 * Feeds one Value of each kind to scalarText and compares the text: strings pass through, a third
 * keeps 14 digits, and null, arrays and objects come out empty.
 */
#include <gtest/gtest.h>

#include "engine/data/ValueText.h"

using engine::Value;
using engine::data::scalarText;

TEST(ScalarText, EveryKindOfValue) {
    const std::pair<Value, const char*> cases[] = {
        {Value("Тарвель"), "Тарвель"},
        {Value(""), ""},
        {Value(int64_t{-42}), "-42"},
        {Value(3.0), "3"},
        {Value(-0.0), "0"},
        {Value(2.5), "2.5"},
        {Value(1.0 / 3.0), "0.33333333333333"},
        // At 1e15 and above a whole real no longer comes out as an integer.
        {Value(999999999999999.0), "999999999999999"},
        {Value(1e15), "1e+15"},
        {Value(true), "true"},
        {Value(false), "false"},
        {Value(), ""},
        {Value::array({1, 2}), ""},
        {Value::object({{"a", 1}}), ""},
    };
    // The dump names the failing row, since several rows expect the same empty text.
    for (const auto& [value, expected] : cases) EXPECT_EQ(scalarText(value), expected) << value.dump();
}
