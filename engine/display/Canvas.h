#pragma once
// Drawing of the display tree with Cairo and Pango: the renderer, captures and
// saved images all go through here, so a screenshot equals what a capture sees.
#include <functional>
#include <typeindex>

#include <cairo.h>

#include "engine/display/DisplayObject.h"

namespace engine::display {

// Draws an object of a type other facilities define (native fields, dialogs), in
// the object's own local space (its transform already applied).
using Drawer = std::function<void(cairo_t*, const DisplayObject&)>;
void registerDrawer(std::type_index type, Drawer fn);
template <typename T>
void registerDrawer(Drawer fn) {
    registerDrawer(std::type_index(typeid(T)), std::move(fn));
}

// What a registered drawer reads from outside the tree, hashed, so a renderer
// that draws only on change sees when the drawn state changed.
using DrawSignature = std::function<uint64_t(const DisplayObject&)>;
void registerDrawSignature(std::type_index type, DrawSignature fn);

// Draws obj with its own transform in the current user space of cr; parentAlpha
// is the product of the ancestors' alphas.
void drawObject(cairo_t* cr, const DisplayObject& obj, double parentAlpha = 1);

// How the content area maps onto a w x h pixel target: content (x, y) lands at
// pixel (offsetX + x * scale, offsetY + y * scale).
struct ContentView {
    double scale = 1, offsetX = 0, offsetY = 0;
    std::pair<double, double> toPixel(double cx, double cy) const { return {offsetX + cx * scale, offsetY + cy * scale}; }
    std::pair<double, double> toContent(double px, double py) const {
        return {(px - offsetX) / scale, (py - offsetY) / scale};
    }
};
ContentView contentView(int pixelW, int pixelH);

// Display defaults of the current runtime.
struct DisplayDefaults {
    Color background{0, 0, 0, 1};
};
DisplayDefaults& displayDefaults();

// Clears a w x h target to the background colour and draws the whole stage.
void drawStage(cairo_t* cr, int pixelW, int pixelH);

// What the drawing caches did in the current runtime, for tests and benchmarks.
struct RenderStats {
    uint64_t tintsMade = 0;    // tinted frame regions made
    uint64_t scaledMade = 0;   // scaled copies of pictures made
    uint64_t effectsMade = 0;  // effect results (greyscale, duotone, blur, ...) made
    uint64_t culled = 0;       // objects skipped for lying off the target
};
RenderStats& renderStats();
// Whether drawing keeps and reuses scaled, tinted and effect pixels (on by
// default); benchmarks turn it off to compare with drawing everything anew.
void setDrawCaches(bool on);

// A hash of everything of the visible display tree that drawing reads: the same
// value means a redraw would paint the same picture (objects drawn by
// registered drawers excepted: their owners tell the runtime of changes).
uint64_t stageSignature();
uint64_t treeSignature(const DisplayObject& obj);

// Cairo matrix of an affine transform.
cairo_matrix_t toCairo(const Affine& t);

}  // namespace engine::display
