#pragma once
// The renderer: draws the whole stage with Cairo and Pango into an image surface
// of a given pixel size, the content area letterboxed into it as on a device.
#include <cstdint>
#include <memory>
#include <string>
#include <typeindex>

#include <cairo.h>

#include "engine/display/Canvas.h"

namespace engine::render {

using display::Drawer;

// Objects of kind Native/Custom (or any other type) are drawn by the drawer
// registered for their dynamic type, in their own local space.
inline void registerDrawer(std::type_index type, Drawer fn) { display::registerDrawer(type, std::move(fn)); }
template <typename T>
void registerDrawer(Drawer fn) {
    display::registerDrawer(std::type_index(typeid(T)), std::move(fn));
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

// A new ARGB32 surface with the stage drawn on it.
SurfacePtr renderToSurface(int pixelW, int pixelH);
// Draws the stage over an existing ARGB32 image surface (the window's frame).
void renderInto(cairo_surface_t* target);
// Writes the stage as a PNG file; false when the file cannot be written.
bool renderToPng(const std::string& path, int pixelW, int pixelH);

// Decides whether a window must draw again: only when something happened on the
// loop (Runtime::activity), the display tree differs from the one last drawn, or
// the last frame left pictures to make, so a still screen costs no drawing and
// no upload. Per-frame listeners are no activity: what they change, the tree shows.
class FrameGate {
public:
    bool needsDraw() const;
    void drawn();  // the stage was just drawn
    void invalidate() { valid_ = false; }  // the target was lost or resized

private:
    bool valid_ = false;
    uint64_t activity_ = 0, signature_ = 0;
};

// One pixel of an ARGB32 surface as straight (not premultiplied) 0-255 values.
struct Rgba {
    int r = 0, g = 0, b = 0, a = 0;
};
Rgba pixelAt(cairo_surface_t* surface, int x, int y);
// The pixel of a content point on a w x h render.
Rgba contentPixel(cairo_surface_t* surface, double contentX, double contentY);

}  // namespace engine::render
