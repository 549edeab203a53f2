/*
 * Draws the stage into cairo image surfaces and reads single pixels back from them.
 * renderToSurface makes the surface and renderInto fills it; renderToPng goes through both before
 * it writes the file. FrameGate keeps the activity count and stage signature of the last drawn
 * frame, so its owner must call drawn() after a draw for needsDraw() to turn false.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"
#include "engine/display/PictureCache.h"

namespace engine::render {

// Sizes below 1 are raised to 1, so a zero or negative request still gives a surface.
SurfacePtr renderToSurface(int pixelW, int pixelH) {
    SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, std::max(pixelW, 1), std::max(pixelH, 1)));
    renderInto(s.get());
    return s;
}

void renderInto(cairo_surface_t* target) {
    cairo_t* cr = cairo_create(target);
    display::drawStage(cr, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    cairo_destroy(cr);
    cairo_surface_flush(target);
}

bool renderToPng(const std::string& path, int pixelW, int pixelH) {
    SurfacePtr s = renderToSurface(pixelW, pixelH);
    // release() passes the surface on to the bitmap, so that SurfacePtr does not destroy it too.
    auto bmp = display::Bitmap::adopt(s.release());
    return display::writeImageFile(*bmp, path);
}

bool FrameGate::needsDraw() const {
    if (!valid_) return true;
    if (display::picturesDeferred()) return true;  // pictures still to be made
    if (runtime().activity() != activity_) return true;
    return display::stageSignature() != signature_;
}

void FrameGate::drawn() {
    valid_ = true;
    activity_ = runtime().activity();
    signature_ = display::stageSignature();
}

Rgba pixelAt(cairo_surface_t* surface, int x, int y) {
    Rgba out;
    if (!surface || x < 0 || y < 0 || x >= cairo_image_surface_get_width(surface) ||
        y >= cairo_image_surface_get_height(surface))
        return out;
    cairo_surface_flush(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    uint32_t p = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * cairo_image_surface_get_stride(surface))[x];
    out.a = (p >> 24) & 0xFF;
    // Cairo stores colours multiplied by alpha. A stored 64 at alpha 128 comes back as 64 * 255 /
    // 128 = 127.5, rounded to 128; alpha 0 gives 0 instead of a division by zero.
    auto un = [&](uint32_t c) { return out.a ? static_cast<int>(std::lround(c * 255.0 / out.a)) : 0; };
    out.r = un((p >> 16) & 0xFF);
    out.g = un((p >> 8) & 0xFF);
    out.b = un(p & 0xFF);
    return out;
}

Rgba contentPixel(cairo_surface_t* surface, double cx, double cy) {
    auto v = display::contentView(cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface));
    // floor, not a plain cast: -0.5 becomes -1 and is refused by pixelAt, where a cast would read
    // pixel 0.
    auto [px, py] = v.toPixel(cx, cy);
    return pixelAt(surface, static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
}

}  // namespace engine::render
