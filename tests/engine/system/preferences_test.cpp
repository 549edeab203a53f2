/*
 * Checks the preference store, which keeps its values in a JSON file under the data root, and the
 * device description a new runtime starts with. The fixture resets the runtime and points the data
 * root at a TempDir; a test then writes through preferences() and looks at the store, the file or
 * both. A second Runtime::reset stands for a restart of the app, after which values can come back
 * from the file alone.
 */
#include <gtest/gtest.h>

#include "TempDir.h"
#include "engine/core/Runtime.h"
#include "engine/system/Device.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/system/Preferences.h"

using namespace engine;
using namespace engine::system;

class PreferencesTest : public ::testing::Test {
protected:
    TempDir root;
    void SetUp() override {
        // The reset comes first, since the setting on the next line belongs to the runtime that is
        // current when it is made.
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        setDataRoot(root.path);
    }
    std::string file() { return pathForFile("preferences.json", BaseDir::ApplicationSupport); }
};

TEST_F(PreferencesTest, ValuesSurviveAFreshRuntimeAndMissingDiffersFromFalse) {
    auto& p = preferences();
    EXPECT_EQ(p.getValue("flag"), std::nullopt);
    ASSERT_TRUE(p.setValue("flag", false));
    ASSERT_TRUE(p.setValue("count", 3));
    ASSERT_TRUE(p.setValue("ratio", 0.5));
    ASSERT_TRUE(p.setValue("name", "Тарвель"));
    // The slashes are part of one flat key, which is read back below with the same string.
    ASSERT_TRUE(p.setValue("issue1/p2/save", Value::object({{"1", Value::object({{"row", 1}, {"letter", "Ё"}})}})));
    ASSERT_TRUE(p.setValue("gone", true));
    ASSERT_TRUE(p.remove("gone"));
    // Removing a key that was never there counts as success.
    ASSERT_TRUE(p.remove("never-set"));

    Runtime::reset(true);  // a new run reads the file
    // Fetched again, and p is left alone from here on, as it was taken before the reset.
    auto& q = preferences();
    EXPECT_EQ(q.getBool("flag"), false);
    EXPECT_EQ(q.getValue("flag"), Value(false));
    EXPECT_EQ(q.getNumber("count"), 3.0);
    // Integers keep their kind through the file, even though getNumber hands 3 back as a double.
    EXPECT_EQ(q.getValue("count")->kind(), Value::Kind::Integer);
    EXPECT_EQ(q.getNumber("ratio"), 0.5);
    EXPECT_EQ(q.getText("name"), "Тарвель");
    EXPECT_EQ(q.getValue("issue1/p2/save")->get("1").get("letter").asText(), "Ё");
    EXPECT_EQ(q.getValue("gone"), std::nullopt);
    EXPECT_EQ(q.getBool("name"), std::nullopt);  // wrong kind reads as missing
}

TEST_F(PreferencesTest, CorruptFileReadsEmptyAndIsKeptUntilTheNextChange) {
    const std::string corrupt = "{\"flag\": tru";
    ASSERT_TRUE(writeFile(file(), corrupt));
    EXPECT_EQ(preferences().getValue("flag"), std::nullopt);
    EXPECT_EQ(readFile(file()), corrupt);
    ASSERT_TRUE(preferences().setValue("flag", true));
    EXPECT_EQ(Value::parse(readFile(file()).value()), Value::object({{"flag", true}}));
}

TEST_F(PreferencesTest, FailedWriteChangesNothing) {
    auto& p = preferences();
    ASSERT_TRUE(p.setValue("a", 1));
    // A function has no JSON form, so the store must refuse it and keep no trace in memory either.
    EXPECT_FALSE(p.setValue("fn", Value([](const Array&) { return Value(); })));
    EXPECT_EQ(p.getValue("fn"), std::nullopt);

    // The file's place is taken by a folder: the store keeps its old state.
    ASSERT_TRUE(removeFile(file()));
    ASSERT_TRUE(makeDir(file()));
    EXPECT_FALSE(p.setValue("a", 2));
    EXPECT_FALSE(p.remove("a"));
    // Neither failed call may let memory run ahead of the disk: still 1, not 2 and not missing.
    EXPECT_EQ(p.getValue("a"), Value(1));
}

TEST(DeviceTest, EachRuntimeStartsAsAnAndroidDevice) {
    Runtime::reset(true);
    EXPECT_EQ(device().platform, "android");
    EXPECT_EQ(device().environment, "device");
    EXPECT_EQ(device().appVersionString, "2.22.80");
    EXPECT_EQ(device().displayName, "Тарвель");
    setDevice(defaultDevice("ios", true));
    EXPECT_TRUE(device().isIos() && device().isSimulator());
    Runtime::reset(true);
    EXPECT_TRUE(device().isAndroid() && !device().isSimulator());
}
