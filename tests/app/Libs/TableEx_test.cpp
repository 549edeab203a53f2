/*
 * Checks the table helpers on engine values and the choice of word forms for counted items. The
 * table tests pin down how numeric text keys become list positions, what a removal leaves behind
 * and that copies do not share nested data. The JSON loader gives the same list form as the index
 * fix, so both must agree on it.
 */
#include "Libs/TableEx.h"

#include <gtest/gtest.h>

#include <fstream>

#include "Libs/conjugatorNumbers.h"
#include "func.h"

using engine::Value;

namespace {

TEST(TableEx, RemoveByValueLeavesHolesAndFixIndexMakesLists) {
    Value list = Value::array({"a", "b", "c"});
    TableEx::removeByValue(list, "b");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list.at(0), Value("a"));
    EXPECT_TRUE(list.at(1).isNull());
    EXPECT_EQ(list.at(2), Value("c"));

    Value record = Value::object({{"1", "x"}, {"3", "z"}});
    Value fixed = TableEx::fixIndexTable(record);
    // Key "1" goes to the first position and "3" to the third; the missing "2" becomes a null.
    EXPECT_EQ(fixed, Value::array({"x", Value(), "z"}));
    EXPECT_EQ(record, Value::object({{"1", "x"}, {"3", "z"}}));  // untouched
    Value mixed = Value::object({{"1", "x"}, {"name", "n"}});
    // One key that is not a number is enough to leave the table as it is.
    EXPECT_EQ(TableEx::fixIndexTable(mixed), mixed);
}

TEST(TableEx, CopiesAreIndependent) {
    Value inner = Value::object({{"n", 1}});
    Value table = Value::object({{"a", inner}, {"b", inner}});
    Value copy = TableEx::deepcopy(table);
    // Both keys were filled from the same inner object, so this write also shows that the copy
    // does not tie them together.
    copy["a"]["n"] = 2;
    EXPECT_EQ(copy.get("b").get("n"), Value(1));
    EXPECT_EQ(table.get("a").get("n"), Value(1));
    EXPECT_EQ(TableEx::getCountItems(table), 2u);
    // The value 1 stands at positions 0 and 2; the last match is returned, counted from zero.
    EXPECT_EQ(TableEx::indexOf(Value::array({1, 2, 1}), 1), Value(2));
    EXPECT_TRUE(TableEx::indexOf(table, 5).isNull());
    EXPECT_EQ(TableEx::reverseTable(Value::array({1, 2, 3})), Value::array({3, 2, 1}));
    EXPECT_EQ(TableEx::converValuesToKeys(Value::array({"x", "y"}), true),
              Value::object({{"x", true}, {"y", true}}));
}

TEST(TableEx, JsonFileAndPrint) {
    std::string path = ::testing::TempDir() + "tableex.json";
    // The keys are written out of order to show that the list follows their numbers.
    std::ofstream(path) << R"({"2": "b", "1": "a"})";
    EXPECT_EQ(TableEx::getTableFromJsonFile(path), Value::array({"a", "b"}));
    EXPECT_FALSE(TableEx::getTableFromJsonFile(path + ".missing"));
    std::string dump = TableEx::printToString(Value::object({{"k", "v"}, {"n", 1}}));
    EXPECT_NE(dump.find("  [k] => \"v\"\n"), std::string::npos);
    EXPECT_NE(dump.find("  [n] => 1\n"), std::string::npos);
    EXPECT_EQ(TableEx::printToString(5), "  5\n");
}

TEST(ConjugatorNumbers, DiffersFromPluralRuleAt21) {
    EXPECT_EQ(conjugatorNumbers::getStringCountItems(1, "день", "дня", "дней"), "1 день");
    EXPECT_EQ(conjugatorNumbers::getStringCountItems(3, "день", "дня", "дней"), "3 дня");
    EXPECT_EQ(conjugatorNumbers::getStringCountItems(21, "день", "дня", "дней"), "21 дней");
    EXPECT_EQ(func::getNumEnding(21, {"день", "дня", "дней"}), "день");
}

}  // namespace
