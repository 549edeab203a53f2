/*
 * Writes small PNG files into a temporary data root, loads them through the image functions, and
 * checks sizes, frames and whether there are pixels. A file that can't be decoded still gives an
 * object of the asked size without pixels, while the "try" variants give null. Other tests cover
 * the limits on picture size, the reuse of decoded bitmaps, and sheets whose frames are listed one
 * by one or cut from a grid. Sheet frames are numbered from 1.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include <stb_image_write.h>

#include "engine/core/Runtime.h"
#include "engine/display/Image.h"

using namespace engine;
using namespace engine::display;
namespace fs = std::filesystem;

namespace {

class ImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        // The process id keeps test processes running at the same time out of each other's
        // folders. Removing the folder first clears what an earlier process with the same id may
        // have left.
        root_ = fs::temp_directory_path() / ("image_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        engine::system::setDataRoot(root_.string());
    }
    void TearDown() override { fs::remove_all(root_); }

    // Writes a w x h PNG of one colour into the temporary directory.
    std::string png(const std::string& name, int w, int h, unsigned char r, unsigned char g, unsigned char b) {
        // Four bytes a pixel in the order red, green, blue, alpha, with rows w * 4 bytes apart.
        // The alpha of 255 makes the picture opaque.
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = r;
            px[i + 1] = g;
            px[i + 2] = b;
            px[i + 3] = 255;
        }
        std::string path = engine::system::pathForFile(name, BaseDir::Temporary);
        stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
        return path;
    }
    fs::path root_;
};

TEST_F(ImageTest, NaturalAndGivenSize) {
    png("a.png", 30, 20, 255, 0, 0);
    auto img = newImage(nullptr, "a.png", BaseDir::Temporary);
    ASSERT_TRUE(img->hasPixels());
    EXPECT_DOUBLE_EQ(img->width(), 30);
    EXPECT_DOUBLE_EQ(img->height(), 20);
    auto rect = newImageRect(nullptr, "a.png", BaseDir::Temporary, 64, 64);
    EXPECT_DOUBLE_EQ(rect->width(), 64);
    // Both objects share one bitmap, so the asked size belongs to the object and not to the
    // decoded picture.
    EXPECT_EQ(rect->bitmap(), img->bitmap());  // decoded once
    EXPECT_TRUE(imageExists("a.png", BaseDir::Temporary));
}

TEST_F(ImageTest, MissingOrBrokenFilesMakeEmptyObjectsOrNothing) {
    std::ofstream(engine::system::pathForFile("broken.png", BaseDir::Temporary)) << "not a png";
    for (const char* name : {"absent.png", "broken.png"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(imageExists(name, BaseDir::Temporary));
        auto img = newImageRect(nullptr, name, BaseDir::Temporary, 10, 10);
        // Callers get an object even when the file is absent or broken, and it keeps the asked
        // size so that a layout built on it holds.
        ASSERT_NE(img, nullptr);
        EXPECT_FALSE(img->hasPixels());
        EXPECT_DOUBLE_EQ(img->width(), 10);
        EXPECT_EQ(tryNewImage(nullptr, name, BaseDir::Temporary), nullptr);
        EXPECT_EQ(tryNewImageRect(nullptr, name, BaseDir::Temporary, 5, 5), nullptr);
    }
}

// A picture beyond the budget or cairo's side limit is one that cannot be
// decoded: no crash, no gigabyte allocation.
TEST_F(ImageTest, OversizedPicturesAreRefusedBeforeDecoding) {
    struct Case { int w, h; bool decodes; };
    // The first two rows have few pixels but one side that is too long. 4097 x 4097 is 16,785,409
    // pixels, just above 4096 x 4096. The last row has a long side but only 65,536 pixels, so it
    // decodes.
    const Case cases[] = {{40000, 1, false}, {1, maxImageSide + 1, false}, {4097, 4097, false}, {4096, 16, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        // One grey byte a pixel is enough here, because the refusal depends on the picture's
        // dimensions.
        std::vector<unsigned char> grey(static_cast<size_t>(c.w) * c.h, 200);
        const std::string name = "big" + std::to_string(c.w) + "x" + std::to_string(c.h) + ".png";
        const std::string path = engine::system::pathForFile(name, BaseDir::Temporary);
        ASSERT_TRUE(stbi_write_png(path.c_str(), c.w, c.h, 1, grey.data(), c.w));
        EXPECT_EQ(imageExists(name, BaseDir::Temporary), c.decodes);
        auto bmp = loadBitmap(path);
        EXPECT_EQ(bmp != nullptr, c.decodes);
        auto img = newImageRect(nullptr, name, BaseDir::Temporary, 10, 10);
        EXPECT_EQ(img->hasPixels(), c.decodes);
    }
    // A surface cairo refuses has no pixels to write through.
    std::vector<unsigned char> row(40000 * 4, 255);
    EXPECT_EQ(Bitmap::fromRgba(row.data(), 40000, 1), nullptr);
    // The constructor can't return null, so a refused bitmap reports a width of 0, and tinting it
    // gives back its own surface instead of a new one.
    Bitmap refused(40000, 1);
    EXPECT_EQ(refused.width(), 0);
    EXPECT_EQ(refused.tinted(0.5, 0.5, 0.5), refused.surface());
}

TEST_F(ImageTest, ARewrittenFileIsDecodedAgain) {
    png("c.png", 4, 4, 0, 0, 0);
    auto first = loadBitmap(engine::system::pathForFile("c.png", BaseDir::Temporary));
    // Both pictures have 16 pixels under the same path, and the first bitmap is still held. A
    // cache that went by path alone would return the old one with its width of 4.
    png("c.png", 8, 2, 0, 0, 0);
    auto second = loadBitmap(engine::system::pathForFile("c.png", BaseDir::Temporary));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(second->width(), 8);
}

TEST_F(ImageTest, SheetFramesAndTrimmedFrames) {
    png("sheet.png", 100, 60, 0, 0, 255);
    // The second frame was trimmed: 47 x 29 stored pixels belong at offset (2, 11) within a
    // logical frame of 51 x 51.
    Value desc = Value::object(
        {{"frames", Value::array({Value::object({{"x", 0}, {"y", 0}, {"width", 40}, {"height", 30}}),
                                  Value::object({{"x", 50}, {"y", 10}, {"width", 47}, {"height", 29},
                                                 {"sourceX", 2}, {"sourceY", 11},
                                                 {"sourceWidth", 51}, {"sourceHeight", 51}})})},
         {"sheetContentWidth", 100},
         {"sheetContentHeight", 60}});
    auto sheet = newImageSheet("sheet.png", BaseDir::Temporary, SheetOptions::fromValue(desc));
    ASSERT_EQ(sheet->frameCount(), 2);
    auto plain = newImageFromSheet(nullptr, sheet, 1);
    EXPECT_DOUBLE_EQ(plain->width(), 40);
    EXPECT_DOUBLE_EQ(plain->height(), 30);
    auto trimmed = newImageFromSheet(nullptr, sheet, 2);
    EXPECT_DOUBLE_EQ(trimmed->width(), 51);  // the logical frame, not the stored part
    EXPECT_DOUBLE_EQ(trimmed->height(), 51);
    auto stretched = newImageFromSheet(nullptr, sheet, 1, 46, 46);
    EXPECT_DOUBLE_EQ(stretched->width(), 46);
    // With two frames the valid numbers are 1 and 2. The values tried are those just outside that
    // range and a negative one, and each gives an object without pixels.
    for (int bad : {0, 3, -1}) {
        auto none = newImageFromSheet(nullptr, sheet, bad);
        EXPECT_FALSE(none->hasPixels()) << bad;
    }
}

TEST_F(ImageTest, UniformSheetsAndHiResImages) {
    png("sprite.png", 500, 150, 0, 255, 0);  // a 2x image of a 250 x 75 sheet
    SheetOptions o;
    o.frameWidth = 25;
    o.frameHeight = 25;
    o.numFrames = 30;
    o.sheetContentWidth = 250;
    o.sheetContentHeight = 75;
    auto sheet = newImageSheet("sprite.png", BaseDir::Temporary, o);
    ASSERT_EQ(sheet->frameCount(), 30);
    // At 250 / 25 = 10 frames a row, frame 11 starts the second row at (0, 25), and frame 30 is
    // the tenth of the third row with x = 9 * 25 = 225. Positions are in the sheet's content
    // units, not in the 500 pixels of the file.
    EXPECT_EQ(sheet->frame(11)->x, 0);
    EXPECT_EQ(sheet->frame(11)->y, 25);
    EXPECT_EQ(sheet->frame(30)->x, 225);
    // 500 pixels over 250 content units.
    EXPECT_DOUBLE_EQ(sheet->pixelScaleX(), 2);
}

}  // namespace
