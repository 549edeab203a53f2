#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <filesystem>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/display/PictureCache.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/render/Renderer.h"

using namespace engine;
using namespace engine::display;
using engine::render::contentPixel;
using engine::render::pixelAt;
using engine::render::Rgba;
using engine::render::SurfacePtr;
using engine::render::renderToPng;
using engine::render::renderToSurface;
namespace fs = std::filesystem;

namespace {

// Draws pixels of a PNG from a function of (x, y) to RGBA.
template <typename Fn>
std::string writePng(const std::string& name, int w, int h, Fn fn) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto c = fn(x, y);
            for (int i = 0; i < 4; ++i) px[(static_cast<size_t>(y) * w + x) * 4 + i] = c[i];
        }
    std::string path = engine::system::pathForFile(name, BaseDir::Temporary);
    stbi_write_png(path.c_str(), w, h, 4, px.data(), w * 4);
    return path;
}

using Px = std::array<unsigned char, 4>;

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        root_ = fs::temp_directory_path() / ("renderer_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        engine::system::setDataRoot(root_.string());
        writePng("white.png", 20, 20, [](int, int) { return Px{255, 255, 255, 255}; });
        // Left half white, right half black.
        writePng("mask.png", 40, 40, [](int x, int) { return x < 20 ? Px{255, 255, 255, 255} : Px{0, 0, 0, 255}; });
        // A sheet whose only coloured part is the 20 x 20 square at (20, 20).
        writePng("sheet.png", 100, 60, [](int x, int y) {
            return x >= 20 && x < 40 && y >= 20 && y < 40 ? Px{255, 0, 255, 255} : Px{0, 0, 0, 0};
        });
    }
    void TearDown() override { fs::remove_all(root_); }

    // Renders the content area at scale 2 (640 x 1138 pixels).
    SurfacePtr render() { return renderToSurface(640, 1138); }
    static void expectColor(cairo_surface_t* s, double cx, double cy, int r, int g, int b, int tol = 8) {
        Rgba p = contentPixel(s, cx, cy);
        EXPECT_NEAR(p.r, r, tol) << "at " << cx << "," << cy;
        EXPECT_NEAR(p.g, g, tol) << "at " << cx << "," << cy;
        EXPECT_NEAR(p.b, b, tol) << "at " << cx << "," << cy;
    }
    fs::path root_;
};

class CustomThing : public DisplayObject {
public:
    CustomThing() : DisplayObject(Kind::Custom) {
        width_ = 20;
        height_ = 20;
    }
};

TEST_F(RendererTest, ScreenshotOfAStageHasTheColoursAtKnownPoints) {
    newRect(nullptr, 40, 40, 60, 60)->setFillColor(1, 0, 0);

    auto rotated = newRect(nullptr, 160, 40, 80, 10);
    rotated->setFillColor(0, 1, 0);
    rotated->rotation = 90;

    auto box = newContainer(nullptr, 40, 40);
    box->x = 260;
    box->y = 40;
    newRect(box, 0, 0, 100, 100)->setFillColor(0, 0, 1);

    auto half = newRect(nullptr, 40, 140, 60, 60);
    half->alpha = 0.5;
    auto faded = newGroup();
    faded->alpha = 0.5;
    auto quarter = newRect(faded, 100, 140, 40, 40);
    quarter->alpha = 0.5;

    auto tinted = newImageRect(nullptr, "white.png", BaseDir::Temporary, 60, 60);
    tinted->x = 160;
    tinted->y = 140;
    tinted->setFillColor(1, 0, 0);

    auto paper = newRect(nullptr, 250, 140, 100, 40);
    paper->setFillColor(1, 1, 1);
    TextOptions to;
    to.text = "Привет";
    to.x = 250;
    to.y = 140;
    to.fontSize = 24;
    auto text = newText(nullptr, to);
    text->setFillColor(0, 0, 0);

    auto grey = newRect(nullptr, 40, 240, 60, 60);
    grey->setFillColor(1, 0, 0);
    grey->effect = Effect{"filter.grayscale", Value()};

    auto masked = newRect(nullptr, 260, 240, 60, 60);
    masked->setFillColor(1, 1, 0);
    setMask(*masked, "mask.png", BaseDir::Temporary);

    auto missing = newImageRect(nullptr, "absent.png", BaseDir::Temporary, 60, 60);
    missing->x = 40;
    missing->y = 340;

    auto gradient = newRect(nullptr, 160, 340, 60, 60);
    gradient->fill = gradientPaint({1, 0, 0, 1}, {0, 0, 1, 1}, "down");

    newCircle(nullptr, 260, 340, 30)->setFillColor(0, 1, 1);

    auto outline = newRect(nullptr, 40, 440, 60, 60);
    outline->fill = Paint::none();
    outline->setStrokeColor(1, 1, 1);
    outline->strokeWidth = 4;

    SheetOptions so;
    so.frames.push_back({20, 20, 20, 20, true, 20, 20, 60, 60});
    auto sheet = newImageSheet("sheet.png", BaseDir::Temporary, so);
    auto frame = newImageFromSheet(nullptr, sheet, 1);
    frame->x = 160;
    frame->y = 440;

    auto hidden = newRect(nullptr, 260, 440, 60, 60);
    hidden->isVisible = false;
    auto custom = place(nullptr, std::make_shared<CustomThing>());
    custom->x = 260;
    custom->y = 500;
    engine::render::registerDrawer<CustomThing>([](cairo_t* cr, const DisplayObject& o) {
        Rect lb = o.localBounds();
        cairo_rectangle(cr, lb.xMin, lb.yMin, lb.width(), lb.height());
        cairo_set_source_rgb(cr, 1, 0.5, 0);
        cairo_fill(cr);
    });

    // A picture cell: a rectangle filled with an image and tinted; a missing
    // picture leaves the box empty.
    auto cell = newRect(nullptr, 60, 540, 40, 40);
    cell->fill = imagePaint("white.png", BaseDir::Temporary);
    cell->setFillColor(0.74, 0.87, 0.84);
    auto noPicture = newRect(nullptr, 140, 540, 40, 40);
    noPicture->fill = imagePaint("absent.png", BaseDir::Temporary);

    SurfacePtr s = render();
    expectColor(s.get(), 60, 540, 189, 222, 214);
    expectColor(s.get(), 140, 540, 0, 0, 0);
    expectColor(s.get(), 40, 40, 255, 0, 0);
    expectColor(s.get(), 160, 75, 0, 255, 0);    // the rotated bar runs down
    expectColor(s.get(), 195, 40, 0, 0, 0);      // and not across
    expectColor(s.get(), 260, 40, 0, 0, 255);
    expectColor(s.get(), 260, 75, 0, 0, 0);      // clipped by the container
    expectColor(s.get(), 40, 140, 128, 128, 128);
    expectColor(s.get(), 100, 140, 64, 64, 64);  // group alpha multiplies
    expectColor(s.get(), 160, 140, 255, 0, 0);
    expectColor(s.get(), 40, 240, 76, 76, 76);
    expectColor(s.get(), 250, 240, 255, 255, 0);  // the mask's white half
    expectColor(s.get(), 270, 240, 0, 0, 0);      // its black half
    expectColor(s.get(), 260, 265, 0, 0, 0);      // outside the mask
    expectColor(s.get(), 40, 340, 0, 0, 0);       // a missing image draws nothing
    EXPECT_GT(contentPixel(s.get(), 160, 312).r, 200);
    EXPECT_GT(contentPixel(s.get(), 160, 368).b, 200);
    expectColor(s.get(), 260, 340, 0, 255, 255);
    expectColor(s.get(), 233, 313, 0, 0, 0);      // outside the circle
    expectColor(s.get(), 10, 440, 255, 255, 255); // the stroke straddles the edge
    expectColor(s.get(), 40, 440, 0, 0, 0);
    expectColor(s.get(), 160, 440, 255, 0, 255);  // the trimmed frame's part, in the middle
    expectColor(s.get(), 135, 415, 0, 0, 0);
    expectColor(s.get(), 260, 440, 0, 0, 0);
    expectColor(s.get(), 260, 500, 255, 128, 0);

    // The text is dark somewhere in its box and the paper stays light at the edge.
    Rect tb = text->contentBounds();
    int darkest = 255;
    for (double y = tb.yMin; y < tb.yMax; y += 0.5)
        for (double x = tb.xMin; x < tb.xMax; x += 0.5) darkest = std::min(darkest, contentPixel(s.get(), x, y).r);
    EXPECT_LT(darkest, 60);
    expectColor(s.get(), 203, 123, 255, 255, 255);

    std::string png = engine::system::pathForFile("stage.png", BaseDir::Temporary);
    ASSERT_TRUE(renderToPng(png, 640, 1138));
    int w = 0, h = 0, n = 0;
    unsigned char* px = stbi_load(png.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 640);
    EXPECT_EQ(px[(80 * 640 + 80) * 4], 255);  // content (40, 40) at scale 2
    stbi_image_free(px);
    if (const char* keep = std::getenv("RENDER_TEST_KEEP")) fs::copy_file(png, keep, fs::copy_options::overwrite_existing);
}

TEST_F(RendererTest, LetterboxCentresTheContentArea) {
    displayDefaults().background = {1, 1, 1, 1};
    auto r = newRect(nullptr, 160, 284.5, 320, 569);
    r->setFillColor(1, 0, 0);
    // A wider target than the content's shape: bars left and right.
    SurfacePtr s = renderToSurface(800, 569);
    EXPECT_EQ(pixelAt(s.get(), 400, 284).r, 255);
    EXPECT_EQ(pixelAt(s.get(), 400, 284).g, 0);
    EXPECT_EQ(pixelAt(s.get(), 50, 284).g, 255);   // background beside the content
    EXPECT_EQ(pixelAt(s.get(), 750, 284).g, 255);
}

TEST_F(RendererTest, PixelEffectsAndTheirRemoval) {
    struct Case {
        const char* name;
        Value params;
        int r, g, b;
    };
    Value dark = Value::array({0.0, 0.0, 0.5, 1.0}), light = Value::array({1.0, 1.0, 1.0, 1.0});
    std::vector<Case> cases = {
        {"filter.grayscale", Value(), 76, 76, 76},
        // Red has luminance 0.299: a third of the way from dark to light.
        {"filter.duotone", Value::object({{"darkColor", dark}, {"lightColor", light}}), 76, 76, 166},
        {"filter.colorMatrix",
         Value::object({{"coefficients", Value::array({0.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1})},
                        {"bias", Value::array({0, 0.25, 0, 0})}}),
         128, 64, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = newRect(nullptr, 160, 284, 100, 100);
        r->setFillColor(1, 0, 0);
        r->effect = Effect{c.name, c.params};
        SurfacePtr s = render();
        expectColor(s.get(), 160, 284, c.r, c.g, c.b);
        r->effect.reset();
        SurfacePtr plain = render();
        expectColor(plain.get(), 160, 284, 255, 0, 0);
        r->removeSelf();
    }
}

TEST_F(RendererTest, BlurSpreadsBeyondTheEdge) {
    auto r = newRect(nullptr, 160, 284, 40, 40);
    r->setFillColor(1, 1, 1);
    SurfacePtr sharp = render();
    EXPECT_EQ(contentPixel(sharp.get(), 184, 284).r, 0);
    Value axis = Value::object({{"blurSize", 16}, {"sigma", 8}});
    r->effect = Effect{"filter.blurGaussian", Value::object({{"horizontal", axis}, {"vertical", axis}})};
    SurfacePtr blurred = render();
    EXPECT_GT(contentPixel(blurred.get(), 184, 284).r, 10);   // light leaks out
    EXPECT_LT(contentPixel(blurred.get(), 178, 284).r, 250);  // the edge softens
    EXPECT_GT(contentPixel(blurred.get(), 160, 284).r, 200);  // the middle stays light
}

TEST_F(RendererTest, CaptureAndSave) {
    auto g = newGroup();
    g->x = 100;
    g->y = 100;
    newRect(g, 0, 0, 40, 20)->setFillColor(0, 1, 0);
    CaptureOptions full;
    auto img = capture(*g, full);
    ASSERT_NE(img, nullptr);
    EXPECT_DOUBLE_EQ(img->width(), 40);
    EXPECT_DOUBLE_EQ(img->height(), 20);
    EXPECT_DOUBLE_EQ(img->x, 100);
    EXPECT_EQ(img->bitmap()->width(), static_cast<int>(std::ceil(40 * screen().scale())));
    // The capture draws like the original, so hiding the group leaves the same picture.
    g->isVisible = false;
    SurfacePtr s = render();
    expectColor(s.get(), 100, 100, 0, 255, 0);
    g->isVisible = true;

    SaveOptions png;
    png.filename = "shot.png";
    ASSERT_TRUE(save(*g, png));
    SaveOptions jpg;
    jpg.filename = "shot.jpg";
    jpg.jpegQuality = 0.75;
    jpg.isFullResolution = true;
    ASSERT_TRUE(save(*g, jpg));
    int w = 0, h = 0, n = 0;
    std::string path = engine::system::pathForFile("shot.png", BaseDir::Documents);
    unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 20);
    EXPECT_EQ(px[1], 255);
    stbi_image_free(px);
    EXPECT_TRUE(imageExists("shot.jpg", BaseDir::Documents));

    // Nothing to draw: no image, no file.
    auto empty = newGroup();
    EXPECT_EQ(capture(*empty), nullptr);
    SaveOptions none;
    none.filename = "none.png";
    EXPECT_FALSE(save(*empty, none));
    EXPECT_FALSE(fs::exists(engine::system::pathForFile("none.png", BaseDir::Documents)));

    auto screenShot = captureScreen();
    ASSERT_NE(screenShot, nullptr);
    EXPECT_NEAR(screenShot->width(), screen().actualContentWidth(), 1e-9);
}

}  // namespace

namespace {
bool samePixels(cairo_surface_t* a, cairo_surface_t* b) {
    int h = cairo_image_surface_get_height(a), stride = cairo_image_surface_get_stride(a);
    return h == cairo_image_surface_get_height(b) && stride == cairo_image_surface_get_stride(b) &&
           std::memcmp(cairo_image_surface_get_data(a), cairo_image_surface_get_data(b),
                       static_cast<size_t>(h) * stride) == 0;
}
}  // namespace

// A scaled picture is scaled once and then painted from the kept copy, which
// paints exactly what the first frame did; a new size or picture makes a new copy.
TEST_F(RendererTest, ScaledPicturesAreKeptUntilTheirSizeOrPictureChanges) {
    std::string big = writePng("big.png", 300, 200, [](int x, int y) {
        return Px{static_cast<unsigned char>(x % 256), static_cast<unsigned char>(y % 256), 90, 255};
    });
    auto img = newImageRect(nullptr, "big.png", BaseDir::Temporary, 90, 60);
    img->x = 100;
    img->y = 100;
    auto& st = renderStats();
    SurfacePtr first = render();
    EXPECT_EQ(st.scaledMade, 1u);
    SurfacePtr second = render();
    EXPECT_EQ(st.scaledMade, 1u) << "the second frame paints the kept copy";
    EXPECT_TRUE(samePixels(first.get(), second.get()));
    img->x = 140;  // moving keeps the copy
    render();
    EXPECT_EQ(st.scaledMade, 1u);
    img->setWidth(120);  // a new size makes a new one
    render();
    EXPECT_EQ(st.scaledMade, 2u);
    auto other = newImageRect(nullptr, "white.png", BaseDir::Temporary, 90, 60);
    render();
    EXPECT_EQ(st.scaledMade, 3u);
}

// Decoded pictures and the pixels made from them share one byte budget: a
// feed of picture fills (cover tiles) that passes over the screen keeps no
// more than the budget, the latest still draws, and a picture an object still
// holds is found again rather than decoded a second time.
TEST_F(RendererTest, PicturesShareOneByteBudget) {
    auto& cache = pictureCache();
    cache.setBudget(512u << 10);
    auto held = newImage(nullptr, "white.png", BaseDir::Temporary);
    held->x = 300;
    const BitmapPtr first = held->bitmap();
    constexpr int kPictures = 40;  // 128 x 128: 64 KiB decoded each, 2.5 MiB in all
    for (int i = 0; i < kPictures; ++i) {
        const auto shade = static_cast<unsigned char>(i * 5);
        writePng("p" + std::to_string(i) + ".png", 128, 128, [&](int, int) { return Px{shade, 0, 200, 255}; });
        auto tile = newRect(nullptr, 60, 100, 60, 40);  // drawn scaled: a copy is made
        tile->fill = imagePaint("p" + std::to_string(i) + ".png", BaseDir::Temporary);
        SurfacePtr s = render();
        expectColor(s.get(), 60, 100, shade, 0, 200);
        EXPECT_LE(cache.bytes(), cache.budget()) << "after picture " << i;
        tile->removeSelf();
    }
    EXPECT_EQ(loadBitmap(engine::system::pathForFile("white.png", BaseDir::Temporary)), first)
        << "a held picture is not decoded again";
    // A picture bigger than the whole budget still draws, and pushes out
    // none of the copies kept of the others.
    auto kept = newRect(nullptr, 60, 400, 60, 40);
    kept->fill = imagePaint("p0.png", BaseDir::Temporary);
    render();
    const size_t made = renderStats().scaledMade;
    writePng("huge.png", 512, 512, [](int, int) { return Px{0, 180, 0, 255}; });
    auto huge = newRect(nullptr, 160, 284, 40, 40);
    huge->fill = imagePaint("huge.png", BaseDir::Temporary);
    expectColor(render().get(), 160, 284, 0, 180, 0);
    render();
    EXPECT_EQ(renderStats().scaledMade, made + 1) << "the huge one's copy, once; the other's copy was kept";
}

// A picture fill whose copy at the drawn size is kept draws without its
// source: once the source has left the cache the file is not decoded again.
TEST_F(RendererTest, AKeptCopyDrawsWithoutDecodingItsFileAgain) {
    writePng("cover.png", 400, 300, [](int x, int) { return x < 200 ? Px{255, 0, 0, 255} : Px{0, 0, 255, 255}; });
    auto tile = newRect(nullptr, 160, 284, 80, 60);
    tile->fill = imagePaint("cover.png", BaseDir::Temporary);
    SurfacePtr first = render();
    auto& cache = pictureCache();
    cache.setBudget(1);  // keeps only the newest entry: the copy
    const size_t made = renderStats().scaledMade;
    SurfacePtr again = render();
    EXPECT_TRUE(samePixels(first.get(), again.get()));
    EXPECT_EQ(renderStats().scaledMade, made);
    EXPECT_EQ(cache.size(), 1u);
}

// With a budget for picture work per frame (the window's), pictures beyond it
// wait for the next frame, their placeholders drawn meanwhile, and the frame
// asks for the next one; plain and greyscale fills alike. Without a budget (a
// screenshot) every picture is drawn at once.
TEST_F(RendererTest, PicturesBeyondTheFramesBudgetShowPlaceholdersUntilMade) {
    struct Case {
        const char* what;
        bool grey;
    } cases[] = {{"plain", false}, {"greyscale", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setPictureWorkPerFrame(0);
        std::vector<std::shared_ptr<RectObject>> tiles;
        for (int i = 0; i < 2; ++i) {
            const std::string name = std::string(c.what) + std::to_string(i) + ".png";
            writePng(name, 200, 100, [](int, int) { return Px{255, 255, 255, 255}; });
            auto t = newRect(nullptr, 80 + i * 160, 284, 100, 50);
            t->fill = imagePaint(name, BaseDir::Temporary);
            t->fill.placeholder = std::make_shared<const Paint>(Paint::solid({0, 0, 0, 1}));
            if (c.grey) t->effect = Effect{"filter.grayscale", Value()};
            tiles.push_back(t);
        }
        setPictureWorkPerFrame(1e-9);  // spent after the first picture
        render::FrameGate gate;
        SurfacePtr first = render();
        gate.drawn();
        expectColor(first.get(), 80, 284, 255, 255, 255);
        expectColor(first.get(), 240, 284, 0, 0, 0);
        EXPECT_TRUE(gate.needsDraw()) << "a picture is still to be made";
        SurfacePtr second = render();
        gate.drawn();
        expectColor(second.get(), 240, 284, 255, 255, 255);
        EXPECT_FALSE(gate.needsDraw());
        for (auto& t : tiles) t->removeSelf();
        setPictureWorkPerFrame(0);
        writePng(std::string(c.what) + "-late.png", 200, 100, [](int, int) { return Px{255, 255, 255, 255}; });
        for (int i = 0; i < 2; ++i) {
            auto t = newRect(nullptr, 80 + i * 160, 400, 100, 50);
            t->fill = imagePaint(std::string(c.what) + "-late.png", BaseDir::Temporary);
            t->fill.placeholder = std::make_shared<const Paint>(Paint::solid({0, 0, 0, 1}));
            t->xScale = 1 + i * 0.5;  // two sizes: two copies to make
        }
        SurfacePtr shot = render();
        expectColor(shot.get(), 80, 400, 255, 255, 255);
        expectColor(shot.get(), 240, 400, 255, 255, 255);
    }
}

// An effect is worked out once while its object, its size and the effect stay
// the same; the kept result matches a fresh one pixel for pixel.
TEST_F(RendererTest, EffectResultsAreKeptUntilContentSizeOrEffectChanges) {
    auto g = newGroup(nullptr);
    auto r = newRect(g, 0, 0, 80, 80);
    r->setFillColor(1, 0, 0);
    TextOptions o;
    o.text = "Ё";
    newText(g, o);
    g->x = 120.25;
    g->y = 200;
    g->effect = Effect{"filter.grayscale", Value()};
    auto& st = renderStats();
    SurfacePtr first = render();
    EXPECT_EQ(st.effectsMade, 1u);
    SurfacePtr again = render();
    EXPECT_EQ(st.effectsMade, 1u);
    EXPECT_TRUE(samePixels(first.get(), again.get()));
    expectColor(again.get(), 90, 180, 76, 76, 76);
    g->y = 260;  // a move paints the kept result elsewhere
    SurfacePtr moved = render();
    EXPECT_EQ(st.effectsMade, 1u);
    expectColor(moved.get(), 90, 240, 76, 76, 76);
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a child's colour", [&] { r->setFillColor(0, 1, 0); }},
        {"the effect", [&] { g->effect = Effect{"filter.duotone", Value()}; }},
        {"the size on screen", [&] { g->xScale = 1.5; }},
    };
    uint64_t made = st.effectsMade;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        render();
        EXPECT_EQ(st.effectsMade, ++made);
    }
}

// Tinting a frame works on the frame's own pixels, never on the whole sheet,
// and each (frame, colour) is made once however many frames draw it.
TEST_F(RendererTest, TintsWorkOnTheFrameRegionOnly) {
    SheetOptions so;
    so.frames = {{20, 20, 20, 20}, {0, 0, 20, 20}};
    auto sheet = newImageSheet("sheet.png", BaseDir::Temporary, so);
    auto& st = renderStats();
    for (int i = 0; i < 24; ++i) {
        auto f = newImageFromSheet(nullptr, sheet, 1, 20, 20);
        f->x = 20 + (i % 6) * 40;
        f->y = 40 + (i / 6) * 40;
        f->setFillColor(1, i / 24.0, 0.5);
    }
    SurfacePtr s = render();
    EXPECT_EQ(st.tintsMade, 24u);
    expectColor(s.get(), 20, 40, 255, 0, 128);
    render();
    EXPECT_EQ(st.tintsMade, 24u) << "kept for the next frame";
}

// Objects wholly off the target are not drawn; one partly on it is.
TEST_F(RendererTest, ObjectsOffTheTargetAreSkipped) {
    auto off = newRect(nullptr, -500, 284, 40, 40);
    off->setFillColor(1, 0, 0);
    auto partly = newRect(nullptr, 0, 284, 40, 40);
    partly->setFillColor(0, 0, 1);
    auto& st = renderStats();
    SurfacePtr s = render();
    EXPECT_EQ(st.culled, 1u);
    expectColor(s.get(), 10, 284, 0, 0, 255);
    // A container clips its children: one outside its box is skipped too.
    auto box = newContainer(nullptr, 100, 100);
    box->x = 160;
    box->y = 400;
    auto hidden = newRect(box, 200, 0, 20, 20);
    render();
    EXPECT_EQ(st.culled, 3u) << "the one off the target again, and the one outside its container";
}

// The gate that lets a window skip drawing: a still stage needs none, a change
// to the tree or to what a drawer reads needs one.
TEST_F(RendererTest, AStillStageNeedsNoRedraw) {
    auto r = newRect(nullptr, 160, 284, 40, 40);
    TextOptions o;
    o.text = "Тарвель";
    auto t = newText(nullptr, o);
    render::FrameGate gate;
    EXPECT_TRUE(gate.needsDraw());
    gate.drawn();
    runtime().advance(1000);
    EXPECT_FALSE(gate.needsDraw());
    struct Change {
        const char* what;
        std::function<void()> apply;
    };
    const Change changes[] = {
        {"a field written", [&] { r->x = 100; }},
        {"a text", [&] { t->setText("Ёж"); }},
        {"a colour", [&] { r->setFillColor(0.5, 0.5, 0.5); }},
        {"a timer", [&] { runtime().performWithDelay(10, [](const TimerEvent&) {}); runtime().advance(20); }},
        {"a new object", [&] { newCircle(nullptr, 10, 10, 5); }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_TRUE(gate.needsDraw());
        gate.drawn();
        EXPECT_FALSE(gate.needsDraw());
    }
}

// A text's drawn state is behind its setters: each one that changes what is
// drawn needs a redraw, setting the value it already has needs none, and a new
// text in the place of an old one is a change even when nothing else differs.
TEST_F(RendererTest, EveryTextChangeNeedsARedraw) {
    TextOptions o;
    o.text = "Сканворд";
    o.x = 100;
    o.y = 200;
    auto t = newText(nullptr, o);
    render::FrameGate gate;
    gate.drawn();
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool redraw;
    };
    const Change changes[] = {
        {"a new text with other words in its place", [&] {
             o.text = "Подсказка";
             auto other = newText(nullptr, o);
             t->removeSelf();
             t = other;
         }, true},
        {"text", [&] { t->setText("Ответ"); }, true},
        {"same text", [&] { t->setText("Ответ"); }, false},
        {"font", [&] { t->setFont(kSystemFontBold); }, true},
        {"font size", [&] { t->setFontSize(20); }, true},
        {"size as a property", [&] { t->setProperty("size", 22); }, true},
        {"same size", [&] { t->setFontSize(22); }, false},
        {"alignment", [&] { t->setAlign("center"); }, true},
        {"wrap width", [&] { t->setWidth(50); }, true},
        {"same wrap width", [&] { t->setWidth(50); }, false},
        {"box height", [&] { t->setHeight(10); }, true},
        {"same box height", [&] { t->setHeight(10); }, false},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        c.apply();
        EXPECT_EQ(gate.needsDraw(), c.redraw);
        gate.drawn();
    }
}

// A per-frame listener alone is no change: a still stage with one draws
// nothing more, while a listener that moves something draws each frame it moves.
TEST_F(RendererTest, APerFrameListenerThatChangesNothingCausesNoDraw) {
    auto r = newRect(nullptr, 160, 284, 40, 40);
    int idle = 0, mover = 0;
    runtime().addEnterFrame(&idle, [](double) {});
    render::FrameGate gate;
    gate.drawn();
    int draws = 0;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            runtime().advance(runtime().frameIntervalMs());
            if (gate.needsDraw()) {
                gate.drawn();
                ++draws;
            }
        }
    };
    frames(60);
    EXPECT_EQ(draws, 0) << "a second of frames with an empty listener";
    int moves = 0;
    runtime().addEnterFrame(&mover, [&](double) {
        if (moves < 10) r->x = 100 + ++moves;
    });
    frames(60);
    EXPECT_EQ(draws, 10) << "one draw for each frame that moved the rectangle";
}

// A turned picture fill still covers its shape: a quarter turn puts the
// picture's left half (white) at the top and its right half (black) at the bottom.
TEST_F(RendererTest, PictureFillTurnsAboutTheShapesCentre) {
    struct Case {
        double rotation;
        int top, bottom, left, right;  // grey levels expected near each edge
    } cases[] = {
        {0, -1, -1, 255, 0},
        {90, 255, 0, -1, -1},
        {270, 0, 255, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rotation);
        auto r = newRect(nullptr, 160, 284, 120, 60);
        r->fill.kind = Paint::Kind::Image;
        r->fill.file = engine::system::pathForFile("mask.png", BaseDir::Temporary);
        r->fill.rotation = c.rotation;
        SurfacePtr s = render();
        if (c.top >= 0) {
            expectColor(s.get(), 160, 284 - 25, c.top, c.top, c.top, 40);
            expectColor(s.get(), 160, 284 + 25, c.bottom, c.bottom, c.bottom, 40);
            expectColor(s.get(), 105, 284 - 25, c.top, c.top, c.top, 40);  // the corners are covered
        } else {
            expectColor(s.get(), 110, 284, c.left, c.left, c.left, 40);
            expectColor(s.get(), 210, 284, c.right, c.right, c.right, 40);
        }
        r->removeSelf();
    }
}
