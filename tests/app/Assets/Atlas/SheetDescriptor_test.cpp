// The sheet descriptors against the built sheet images: every frame the screens
// name exists with its size, lies inside its sheet and has pixels.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "Assets/Atlas/All.h"
#include "Assets/Atlas/Arrows.h"
#include "Assets/Atlas/Common.h"
#include "Assets/Atlas/Sidemenu.h"
#include "Assets/Atlas/Tutorial.h"
#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/system/Paths.h"

namespace {

using Assets::Atlas::SheetDescriptor;
namespace d = engine::display;

// The sizes in frames are those before trimming, so they can be larger than the rectangle stored
// in the sheet.
struct ExpectedSheet {
    std::string name;
    int width, height;
    std::map<std::string, std::pair<int, int>> frames;  // logical sizes
};

// Built once, on the first call, and shared by reference afterwards. The arrow frames are not
// listed here; they have a test of their own, as their names are plain numbers.
const std::vector<ExpectedSheet>& expectedSheets() {
    static const std::vector<ExpectedSheet> s = {
        {"ActionBar", 390, 390, {{"back", {128, 128}}, {"filter", {128, 128}}, {"hint", {128, 128}}, {"menu", {128, 128}}, {"rating", {128, 128}}, {"settings", {128, 128}}}},
        {"Common", 878, 1212, {{"button-agree", {262, 113}}, {"button-cancel", {263, 113}}, {"button-close", {57, 57}}, {"button-delete", {64, 64}}, {"button-win", {367, 89}}, {"button", {547, 128}}, {"checkbox-off", {80, 80}}, {"checkbox-on", {80, 80}}, {"cross", {256, 256}}, {"cup", {276, 256}}, {"icon-hint", {296, 483}}, {"radio-off", {66, 66}}, {"radio-on", {66, 66}}, {"rewarded-video-off", {874, 164}}, {"rewarded-video-on", {874, 164}}, {"switch-off", {136, 80}}, {"switch-on", {136, 80}}, {"tape", {500, 141}}, {"trash", {288, 288}}, {"window-fill", {256, 256}}}},
        {"Feed", 302, 937, {{"button-delete", {64, 64}}, {"countdown-timer", {276, 206}}, {"cover-default", {300, 300}}, {"cover-timer", {298, 298}}, {"favorite-began", {60, 125}}, {"favorite-completed", {70, 125}}, {"favorite-new", {60, 125}}}},
        {"Keyboard", 976, 185, {{"backspace", {36, 36}}, {"button", {42, 84}}, {"hide", {39, 40}}, {"hint", {128, 128}}, {"next", {48, 64}}, {"prev", {48, 64}}, {"questionbar", {800, 117}}}},
        {"Menu", 659, 659, {{"askvk", {210, 211}}, {"back", {200, 92}}, {"inline", {213, 211}}, {"menu-lamp", {118, 118}}, {"menu-timer", {118, 118}}, {"menu", {205, 139}}, {"settings", {211, 210}}, {"share", {211, 210}}, {"shop", {211, 211}}, {"video-cooldown", {210, 210}}, {"video", {210, 210}}}},
        {"Share", 131, 651, {{"facebook", {129, 128}}, {"more", {128, 128}}, {"twitter", {129, 128}}, {"vk", {129, 128}}, {"whatsapp", {129, 129}}}},
        {"Shop", 1798, 646, {{"description", {1073, 168}}}},
        {"Sidemenu", 509, 455, {{"sm_achievments", {117, 128}}, {"sm_header", {275, 160}}, {"sm_home", {115, 122}}, {"sm_howtoplay", {132, 133}}, {"sm_promocode", {256, 256}}, {"sm_rating", {124, 99}}, {"sm_settings", {112, 112}}, {"sm_shop", {113, 87}}, {"sm_vk", {51, 51}}}},
        {"Tutorial", 784, 140, {{"back", {22, 38}}, {"button-close", {308, 138}}, {"button-next", {308, 138}}, {"button-prev", {308, 138}}, {"cursor", {138, 138}}}},
        {"Wheel", 981, 1724, {{"wheel", {701, 701}}, {"wheel_banner", {853, 321}}, {"wheel_bottom_bar", {654, 76}}, {"wheel_button_action", {547, 128}}, {"wheel_button_close", {53, 53}}, {"wheel_button_pickup", {401, 100}}, {"wheel_button_spin", {402, 100}}, {"wheel_center", {280, 330}}, {"wheel_sector_win", {194, 252}}, {"wheel_text", {793, 274}}}},
    };
    return s;
}

// Throws instead of returning null, so a missing sheet fails the test that asked for it and
// callers can use the reference without a check.
const SheetDescriptor& byName(const std::string& n) {
    for (auto* s : Assets::Atlas::allSheets())
        if (s->name() == n) return *s;
    throw std::runtime_error("no sheet " + n);
}

class SheetDescriptorTest : public ::testing::Test {
protected:
    // Runs before each test. The exit setting comes after the reset, so that it applies to the
    // runtime the test will use.
    void SetUp() override {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
    }
};

// Equal counts together with a successful lookup of each wanted name show that a sheet has no
// frames beyond the expected ones. An added frame therefore fails here until the table above names
// it.
TEST_F(SheetDescriptorTest, EverySheetHasTheNamedFramesAtTheirSizes) {
    for (const auto& want : expectedSheets()) {
        // Adds the sheet's name to each failure message inside this pass of the loop.
        SCOPED_TRACE(want.name);
        const auto& desc = byName(want.name);
        const auto& sheet = desc.getSheet();
        EXPECT_EQ(sheet.sheetContentWidth, want.width);
        EXPECT_EQ(sheet.sheetContentHeight, want.height);
        EXPECT_EQ(desc.frameNames().size(), want.frames.size());
        for (const auto& [name, size] : want.frames) {
            auto ix = desc.getFrameIndex(name);
            // The lookup gives an optional, so it must hold a value before the next line reads it.
            // A failed ASSERT leaves the whole test, and the remaining sheets are not checked.
            ASSERT_TRUE(ix) << name;
            // Frame numbers count from 1 and the vector from 0, hence the minus 1.
            const auto& f = sheet.frames.at(*ix - 1);
            // Compares the logical size, not the stored one: "sm_vk" counts as 51 by 51 here
            // although only 47 by 29 pixels of it are stored.
            EXPECT_EQ(f.logicalWidth(), size.first) << name;
            EXPECT_EQ(f.logicalHeight(), size.second) << name;
        }
    }
}

TEST_F(SheetDescriptorTest, FramesAreNumberedInTheOrderOfTheirFileNames) {
    // "menu-lamp.png" and "menu-timer.png" sort before "menu.png".
    const auto& menu = byName("Menu");
    EXPECT_LT(*menu.getFrameIndex("menu-lamp"), *menu.getFrameIndex("menu"));
    EXPECT_LT(*menu.getFrameIndex("menu-timer"), *menu.getFrameIndex("menu"));
    // The file ending matters to the order: "-" sorts before ".", so "button-win.png" precedes
    // "button.png", while the bare name "button" would sort before "button-win".
    EXPECT_LT(*Assets::Atlas::Common().getFrameIndex("button-win"), *Assets::Atlas::Common().getFrameIndex("button"));
    const auto& share = byName("Share");
    std::vector<std::pair<std::string, int>> expected = {{"facebook", 1}, {"more", 2}, {"twitter", 3}, {"vk", 4}, {"whatsapp", 5}};
    // Comparing the optional with a plain number makes a missing name an ordinary failure, since
    // an empty optional equals no number.
    for (const auto& [n, i] : expected) EXPECT_EQ(share.getFrameIndex(n), i) << n;
}

// Arrows do not follow the file name order, which would put "10.png" before "2.png" and make it
// number 2. Here "10" must be number 10.
TEST_F(SheetDescriptorTest, ArrowFrameNumberIsTheDecimalName) {
    const auto& arrows = Assets::Atlas::Arrows();
    // Must hold before the loop, which reads 14 frames by position.
    ASSERT_EQ(arrows.frameNames().size(), 14u);
    for (int n = 1; n <= 14; ++n) {
        EXPECT_EQ(arrows.getFrameIndex(std::to_string(n)), n);
        const auto& f = arrows.getSheet().frames.at(n - 1);
        EXPECT_EQ(f.width, 88);
        EXPECT_EQ(f.height, 89);
    }
}

TEST_F(SheetDescriptorTest, UnknownNamesAnswerNothing) {
    // The sheet does have "radio-off" and "radio-on", so these two lookups also show that part of
    // a name is not enough for a match.
    EXPECT_FALSE(Assets::Atlas::Common().getFrameIndex("button-radio-off"));
    EXPECT_FALSE(Assets::Atlas::Common().getFrameIndex("button-radio-on"));
    // "0" and "15" are the neighbours of the valid range 1 to 14, so a lookup that merely
    // converted the text to a number would fail here.
    EXPECT_FALSE(Assets::Atlas::Arrows().getFrameIndex("0"));
    EXPECT_FALSE(Assets::Atlas::Arrows().getFrameIndex("15"));
    EXPECT_FALSE(Assets::Atlas::Common().getFrameIndex(""));
}

TEST_F(SheetDescriptorTest, TrimmedAndSharedFrames) {
    const auto& sm = Assets::Atlas::Sidemenu();
    const auto& vk = sm.getSheet().frames.at(*sm.getFrameIndex("sm_vk") - 1);
    EXPECT_TRUE(vk.trimmed);
    // The stored 47 by 29 pixels sit at (2, 11) in the 51 by 51 original, which leaves 2 empty
    // columns on either side and 11 empty rows above and below.
    EXPECT_EQ(vk.width, 47);
    EXPECT_EQ(vk.height, 29);
    EXPECT_EQ(vk.sourceX, 2);
    EXPECT_EQ(vk.sourceY, 11);
    const auto& t = Assets::Atlas::Tutorial();
    const auto& close = t.getSheet().frames.at(*t.getFrameIndex("button-close") - 1);
    const auto& next = t.getSheet().frames.at(*t.getFrameIndex("button-next") - 1);
    // Two names may point at the same pixels: both buttons must have an identical rectangle in the
    // sheet. Code that changes the area of one in the image changes the other too.
    EXPECT_EQ(std::tie(close.x, close.y, close.width, close.height), std::tie(next.x, next.y, next.width, next.height));
}

// Every frame lies inside its sheet, the image has the sheet's size, and no frame
// is blank: descriptor and image come from one build.
TEST_F(SheetDescriptorTest, EveryFrameLiesInsideItsSheetAndHasPixels) {
    // Also keeps the loop below from passing without checking anything if the list were empty.
    ASSERT_EQ(Assets::Atlas::allSheets().size(), 11u);
    for (const auto* desc : Assets::Atlas::allSheets()) {
        SCOPED_TRACE(desc->name());
        auto sheet = desc->newImageSheet();
        // Stops before the bitmap is dereferenced when the image could not be loaded.
        ASSERT_TRUE(sheet->bitmap()) << desc->imageFile();
        const auto& opts = desc->getSheet();
        EXPECT_EQ(sheet->bitmap()->width(), opts.sheetContentWidth);
        EXPECT_EQ(sheet->bitmap()->height(), opts.sheetContentHeight);
        // The loop takes names by frame number, so both counts must agree before it starts.
        ASSERT_EQ(sheet->frameCount(), static_cast<int>(desc->frameNames().size()));
        cairo_surface_t* s = sheet->bitmap()->surface();
        // Cairo requires a flush before the pixels are read directly, so that pending drawing has
        // reached memory.
        cairo_surface_flush(s);
        const unsigned char* data = cairo_image_surface_get_data(s);
        // Bytes from one row to the next; it may exceed 4 times the width, so rows are found
        // through it and not through the width.
        int stride = cairo_image_surface_get_stride(s);
        for (int i = 1; i <= sheet->frameCount(); ++i) {
            const auto* f = sheet->frame(i);
            ASSERT_TRUE(f);
            std::string n = desc->frameNames()[i - 1];
            EXPECT_GE(f->x, 0) << n;
            EXPECT_GE(f->y, 0) << n;
            EXPECT_GT(f->width, 0) << n;
            EXPECT_GT(f->height, 0) << n;
            // Equality is allowed: a frame may end exactly at the sheet's right or bottom edge.
            EXPECT_LE(f->x + f->width, opts.sheetContentWidth) << n;
            EXPECT_LE(f->y + f->height, opts.sheetContentHeight) << n;
            // The stored part must fit into the untrimmed picture at its offset; for "sm_vk" that
            // is 2 + 47 = 49 and 11 + 29 = 40, both within 51.
            if (f->trimmed) {
                EXPECT_LE(f->sourceX + f->width, f->sourceWidth) << n;
                EXPECT_LE(f->sourceY + f->height, f->sourceHeight) << n;
            }
            int opaque = 0;
            // Looks at every second pixel in both directions, about a quarter of them, and counts
            // those with the fourth byte, the alpha, above 128.
            for (int y = f->y; y < f->y + f->height; y += 2)
                for (int x = f->x; x < f->x + f->width; x += 2)
                    if (data[y * stride + x * 4 + 3] > 128) ++opaque;
            // Asks for more than about half a percent of the sampled pixels. An 88 by 89 arrow
            // gives 7832 / 4 / 200 = 9 in whole numbers, so it needs at least 10. For frames under
            // 800 pixels the bound is 0 and one pixel is enough.
            EXPECT_GT(opaque, f->width * f->height / 4 / 200) << n << " is nearly blank";
        }
    }
}

// Writes every sheet over a neutral backdrop next to the build, for a look by eye.
TEST_F(SheetDescriptorTest, SheetPreviews) {
    auto res = engine::system::baseDirPath(engine::system::BaseDir::Resource);
    auto dir = std::filesystem::path(res).parent_path() / "screenshots" / "kit";
    // Creates missing parent directories too and accepts ones that already exist, so the test can
    // run repeatedly.
    std::filesystem::create_directories(dir);
    for (const auto* desc : Assets::Atlas::allSheets()) {
        auto sheet = desc->newImageSheet();
        ASSERT_TRUE(sheet->bitmap());
        const auto& b = *sheet->bitmap();
        d::Bitmap out(b.width(), b.height());
        cairo_t* cr = cairo_create(out.surface());
        // The backdrop is painted first and the sheet over it, so the grey shows through wherever
        // the sheet is transparent.
        cairo_set_source_rgb(cr, 0.48, 0.54, 0.56);
        cairo_paint(cr);
        cairo_set_source_surface(cr, b.surface(), 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        // Only the writing of the file is checked; how the picture looks is left to the viewer.
        EXPECT_TRUE(d::writeImageFile(out, (dir / ("sheet-" + desc->name() + ".png")).string()));
    }
}

}  // namespace
