/*
 * Draws one display object, or the whole stage, into an offscreen Cairo image surface and hands
 * the pixels on as a Bitmap, a new image object, or a PNG or JPEG file. Each capture settles a
 * rectangle in content units, makes a pixel target for it, draws through drawObject and closes the
 * target. When no target can be made, the null Bitmap travels up as a null image or a false
 * result.
 */
#include "engine/display/Capture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

#include <stb_image_write.h>

#include "engine/display/Canvas.h"
#include "engine/display/Screen.h"

namespace engine::display {
namespace {

Rect screenRect() {
    const ScreenMetrics& s = screen();
    return {s.screenOriginX(), s.screenOriginY(), s.screenOriginX() + s.actualContentWidth(),
            s.screenOriginY() + s.actualContentHeight()};
}

Rect intersect(const Rect& a, const Rect& b) {
    return {std::max(a.xMin, b.xMin), std::max(a.yMin, b.yMin), std::min(a.xMax, b.xMax), std::min(a.yMax, b.yMax)};
}

// A surface over a content rectangle with cr set up in content space.
struct Target {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    bool ok() const { return cr != nullptr; }
};

Target makeTarget(const Rect& r, const CaptureOptions& o) {
    Target t;
    if (r.empty()) return t;
    double s = o.isFullResolution ? screen().scale() : 1.0;
    // Sizes round up so that a partly covered last pixel is kept, and the 1e-6 absorbs
    // floating-point noise: 100.2 gives 101, 100.0000001 gives 100.
    int w = std::max(1, static_cast<int>(std::ceil(r.width() * s - 1e-6)));
    int h = std::max(1, static_cast<int>(std::ceil(r.height() * s - 1e-6)));
    // Multiplied as double because w * h could overflow an int. The limit is about 67 million
    // pixels, 256 MiB at 4 bytes each.
    if (static_cast<double>(w) * h > 64.0 * 1024 * 1024) return t;  // refuse absurd sizes
    t.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(t.surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t.surface);
        t.surface = nullptr;
        return t;
    }
    t.cr = cairo_create(t.surface);
    if (o.backgroundColor) {
        const Color& c = *o.backgroundColor;
        cairo_set_source_rgba(t.cr, c.r, c.g, c.b, c.a);
        cairo_paint(t.cr);
    }
    // Scaling by the rounded size makes the rectangle fill the surface exactly, by 101 / 100.2 for
    // a width of 100.2. Cairo applies the later call to coordinates first, so r.xMin moves to 0
    // and is then scaled.
    cairo_scale(t.cr, w / r.width(), h / r.height());
    cairo_translate(t.cr, -r.xMin, -r.yMin);
    return t;
}

// The flush completes pending drawing before the pixels are read. t.cr dangles afterwards, so t
// must not be used again.
BitmapPtr finish(Target& t) {
    cairo_destroy(t.cr);
    cairo_surface_flush(t.surface);
    return Bitmap::adopt(t.surface);
}

}  // namespace

BitmapPtr renderPixels(const DisplayObject& obj, const CaptureOptions& o, Rect* bounds) {
    Rect r = obj.contentBounds();
    if (!o.captureOffscreenArea) r = intersect(r, screenRect());
    Target t = makeTarget(r, o);
    if (!t.ok()) return nullptr;
    // drawObject applies obj's own transform, so only the parent's goes in here;
    // obj.contentTransform() would apply it twice. The alpha of 1 leaves the ancestors' alphas
    // out.
    if (const Group* p = obj.parent()) {
        cairo_matrix_t m = toCairo(p->contentTransform());
        cairo_transform(t.cr, &m);
    }
    drawObject(t.cr, obj, 1);
    // Written only once a target exists, so the caller's rectangle is untouched when nullptr is
    // returned.
    if (bounds) *bounds = r;
    return finish(t);
}

BitmapPtr renderStagePixels(const Rect& contentRect, const CaptureOptions& o) {
    Target t = makeTarget(contentRect, o);
    if (!t.ok()) return nullptr;
    drawObject(t.cr, *stage().root, 1);
    return finish(t);
}

namespace {
std::shared_ptr<ImageObject> imageOver(BitmapPtr bmp, const Rect& r, const GroupPtr& parent) {
    if (!bmp) return nullptr;
    // The size is given in content units, not pixels: at a screen scale of 2, a 100 x 50 area
    // holds 200 x 100 pixels and still shows as 100 x 50.
    auto img = newImageFromBitmap(parent, std::move(bmp), r.width(), r.height());
    img->x = (r.xMin + r.xMax) / 2;
    img->y = (r.yMin + r.yMax) / 2;
    return img;
}
}  // namespace

std::shared_ptr<ImageObject> capture(const DisplayObject& obj, const CaptureOptions& o, const GroupPtr& parent) {
    Rect r;
    auto bmp = renderPixels(obj, o, &r);
    return imageOver(std::move(bmp), r, parent);
}

std::shared_ptr<ImageObject> captureBounds(const Rect& contentRect, const CaptureOptions& o, const GroupPtr& parent) {
    Rect r = o.captureOffscreenArea ? contentRect : intersect(contentRect, screenRect());
    return imageOver(renderStagePixels(r, o), r, parent);
}

std::shared_ptr<ImageObject> captureScreen(const CaptureOptions& o, const GroupPtr& parent) {
    return captureBounds(screenRect(), o, parent);
}

bool writeImageFile(const Bitmap& bmp, const std::string& path, double jpegQuality, std::optional<Color> background) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    bool jpeg = ext == ".jpg" || ext == ".jpeg";  // anything else is written as PNG
    int w = bmp.width(), h = bmp.height();
    if (w <= 0 || h <= 0) return false;
    cairo_surface_flush(bmp.surface());
    const unsigned char* data = cairo_image_surface_get_data(bmp.surface());
    int stride = cairo_image_surface_get_stride(bmp.surface());
    Color bg = background.value_or(Color{0, 0, 0, 1});
    std::vector<unsigned char> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x) {
            uint32_t p = row[x];
            double a = ((p >> 24) & 0xFF) / 255.0;
            // Cairo's ARGB32 is a native-endian word with alpha in the top byte and the colours
            // already multiplied by alpha.
            double c[3] = {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0};
            unsigned char* out = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            if (jpeg) {  // flatten onto the background: JPEG has no alpha
                double bc[3] = {bg.r, bg.g, bg.b};
                // c already holds colour times alpha, so only the background is weighted: red 128
                // at alpha 128 over white gives 255, 127, 127.
                for (int i = 0; i < 3; ++i) out[i] = static_cast<unsigned char>(std::lround(std::clamp(c[i] + bc[i] * (1 - a), 0.0, 1.0) * 255));
                out[3] = 255;
            } else {
                // PNG wants plain colour, so alpha is divided out: 128 at alpha 128 becomes 255.
                // Alpha 0 would divide by zero and gives black instead.
                for (int i = 0; i < 3; ++i)
                    out[i] = a > 0 ? static_cast<unsigned char>(std::lround(std::clamp(c[i] / a, 0.0, 1.0) * 255)) : 0;
                out[3] = static_cast<unsigned char>((p >> 24) & 0xFF);
            }
        }
    }
    // The temporary file sits beside the target, so the rename stays within one directory and path
    // itself never holds a half-written image.
    std::string tmp = path + ".part";
    int ok = jpeg ? stbi_write_jpg(tmp.c_str(), w, h, 4, rgba.data(),
                                   std::clamp(static_cast<int>(std::lround(jpegQuality * 100)), 1, 100))
                  : stbi_write_png(tmp.c_str(), w, h, 4, rgba.data(), w * 4);
    std::error_code ec;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, path, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

bool save(const DisplayObject& obj, const SaveOptions& s) {
    if (s.filename.empty()) return false;
    CaptureOptions o;
    o.isFullResolution = s.isFullResolution;
    o.captureOffscreenArea = s.captureOffscreenArea;
    o.backgroundColor = s.backgroundColor;
    auto bmp = renderPixels(obj, o);
    if (!bmp) return false;
    return writeImageFile(*bmp, engine::system::pathForFile(s.filename, s.baseDir), s.jpegQuality, s.backgroundColor);
}

}  // namespace engine::display
