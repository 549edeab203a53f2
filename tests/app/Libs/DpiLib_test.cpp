/*
 * Checks the screen density that DpiLib reports for made-up devices, and the unit conversions
 * built on it. Each test resets the runtime and installs its device with setDevice before asking,
 * because the density depends on the current device.
 */
#include "Libs/DpiLib.h"

#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/system/Device.h"

namespace {

TEST(DpiLib, DensityByDevice) {
    struct Case {
        const char* platform;
        bool simulator;
        const char* model;
        const char* arch;
        double density;
    };
    // On iOS the density follows the architecture name, with 163 for names that aren't known. The
    // simulator gives 300 for the same iPhone10,3 that gives 458 as a device.
    const Case cases[] = {
        {"ios", false, "iPhone", "iPhone10,3", 458},
        {"ios", false, "iPhone", "iPhone14,2", 163},  // no such generation
        {"ios", false, "iPhone", "iPhone12,9", 163},  // no such variant
        {"ios", false, "iPad", "iPad6,14", 264},
        {"ios", false, "iPod", "iPod5,1", 326},
        {"ios", false, "iPhone", "arm64", 163},
        {"ios", false, "Watch", "Watch1,1", 326},
        {"ios", true, "iPhone", "iPhone10,3", 300},
        {"android", false, "Pixel", "aarch64", 440},
        {"web", false, "Browser", "x86", 163},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.platform) + " " + c.arch);
        engine::Runtime::reset(true);
        auto dev = engine::system::defaultDevice(c.platform, c.simulator);
        dev.platform = c.platform;
        dev.model = c.model;
        dev.architectureInfo = c.arch;
        // Every row gets 440, but only the Android row expects it back, which shows that the
        // others ignore this value.
        dev.approximateDpi = 440;
        engine::system::setDevice(dev);
        EXPECT_DOUBLE_EQ(DpiLib::density(), c.density);
    }
}

TEST(DpiLib, ConvertsToContentUnits) {
    engine::Runtime::reset(true);
    auto dev = engine::system::defaultDevice("android");
    dev.approximateDpi = 320;
    engine::system::setDevice(dev);
    auto& m = engine::display::screen();
    m.pixelWidth = 640;
    m.pixelHeight = 1138;
    // At 320 dpi one dp is 320 / 160 = 2 pixels, so 16 dp make 32. dpi() then scales those pixels
    // by content width over pixel width, and 640 / 320 gives a screen 2 inches wide.
    EXPECT_DOUBLE_EQ(DpiLib::dp2px(16), 32);
    EXPECT_DOUBLE_EQ(DpiLib::px2dp(32), 16);
    EXPECT_NEAR(DpiLib::dpi(16), m.actualContentWidth() / 640 * 32, 1e-9);
    EXPECT_DOUBLE_EQ(DpiLib::getDisplayInch().first, 2);
}

}  // namespace
