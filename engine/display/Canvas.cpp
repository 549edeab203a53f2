#include "engine/display/Canvas.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <pango/pangocairo.h>

#include "engine/core/Runtime.h"
#include "engine/display/Image.h"
#include "engine/display/PictureCache.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"

namespace engine::display {
namespace {

std::unordered_map<std::type_index, DrawSignature>& drawSignatures() {
    static std::unordered_map<std::type_index, DrawSignature> d;
    return d;
}

std::unordered_map<std::type_index, Drawer>& drawers() {
    static std::unordered_map<std::type_index, Drawer> d;
    return d;
}

// Luminance masks of the current runtime, by file.
struct MaskCache {
    std::map<std::string, std::pair<BitmapPtr, cairo_surface_t*>> masks;
    MaskCache() = default;
    MaskCache(const MaskCache&) = delete;
    MaskCache& operator=(const MaskCache&) = delete;
    ~MaskCache() {
        for (auto& [k, v] : masks) cairo_surface_destroy(v.second);
    }
    cairo_surface_t* get(const std::string& path) {
        BitmapPtr bmp = loadBitmap(path);
        if (!bmp) return nullptr;
        auto it = masks.find(path);
        if (it != masks.end() && it->second.first == bmp) return it->second.second;
        int w = bmp->width(), h = bmp->height();
        cairo_surface_t* a8 = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        if (cairo_surface_status(a8) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(a8);
            return nullptr;
        }
        const unsigned char* src = cairo_image_surface_get_data(bmp->surface());
        unsigned char* dst = cairo_image_surface_get_data(a8);
        int ss = cairo_image_surface_get_stride(bmp->surface()), ds = cairo_image_surface_get_stride(a8);
        for (int y = 0; y < h; ++y) {
            auto* in = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(y) * ss);
            for (int x = 0; x < w; ++x) {
                uint32_t p = in[x];
                // Premultiplied, so a transparent pixel hides like black.
                double lum = 0.299 * ((p >> 16) & 0xFF) + 0.587 * ((p >> 8) & 0xFF) + 0.114 * (p & 0xFF);
                dst[static_cast<size_t>(y) * ds + x] = static_cast<unsigned char>(std::clamp(lum + 0.5, 0.0, 255.0));
            }
        }
        cairo_surface_mark_dirty(a8);
        if (it != masks.end()) cairo_surface_destroy(it->second.second);
        masks[path] = {bmp, a8};
        return a8;
    }
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// --- what drawing reads, hashed ---

// Four lanes of 64-bit words, each step (xor, multiply by an odd constant,
// xor-shift) a bijection of its lane, as is the final fold in each lane: a
// change to any one word always changes the value. Every object hashes into a
// Hasher of its own that lives in registers and hands its parent one word, so
// the check of a whole still tree every frame costs little.
struct Hasher {
    uint64_t l0 = 1469598103934665603ull, l1 = 0x9E3779B97F4A7C15ull, l2 = 0xC2B2AE3D27D4EB4Full,
             l3 = 0x165667B19E3779F9ull;
    [[gnu::always_inline]] static uint64_t step(uint64_t l, uint64_t w) {
        l = (l ^ w) * 0x9E3779B97F4A7C15ull;
        return l ^ (l >> 29);
    }
    [[gnu::always_inline]] void add(uint64_t a) { l0 = step(l0, a); }
    [[gnu::always_inline]] void add(uint64_t a, uint64_t b) { l0 = step(l0, a), l1 = step(l1, b); }
    [[gnu::always_inline]] void add(uint64_t a, uint64_t b, uint64_t c, uint64_t d) {
        l0 = step(l0, a), l1 = step(l1, b), l2 = step(l2, c), l3 = step(l3, d);
    }
    uint64_t value() const {
        uint64_t h = step(step(step(step(0, l0), l1), l2), l3);
        return h ^ (h >> 32);
    }
};

[[gnu::always_inline]] inline uint64_t word(double v) { return std::bit_cast<uint64_t>(v); }
[[gnu::always_inline]] inline uint64_t word(const void* p) { return reinterpret_cast<uintptr_t>(p); }

uint64_t word(const std::string& v) {
    if (v.size() > 64) return std::hash<std::string>{}(v) ^ v.size();
    Hasher h;
    h.add(v.size());
    for (size_t i = 0; i < v.size(); i += sizeof(uint64_t)) {
        uint64_t w = 0;
        std::memcpy(&w, v.data() + i, std::min(sizeof(uint64_t), v.size() - i));
        h.add(w);
    }
    return h.value();
}

[[gnu::always_inline]] inline void addColor(Hasher& h, const Color& c) { h.add(word(c.r), word(c.g), word(c.b), word(c.a)); }

// Only what drawing reads of each kind of paint.
[[gnu::always_inline]] inline void addPaint(Hasher& h, const Paint& p) {
    h.add(static_cast<uint64_t>(p.kind));
    switch (p.kind) {
        case Paint::Kind::None: break;
        case Paint::Kind::Solid: addColor(h, p.color); break;
        case Paint::Kind::Image:
            addColor(h, p.color);
            h.add(word(p.file), word(p.rotation));
            break;
        case Paint::Kind::SheetFrame:
            addColor(h, p.color);
            h.add(word(p.sheet.get()), static_cast<uint64_t>(p.frame), word(p.rotation), 0);
            break;
        case Paint::Kind::Gradient:
            addColor(h, p.color);
            addColor(h, p.color2);
            h.add(word(p.direction));
            break;
    }
}

// Whether drawing obj reads state the tree does not hold (registered drawers).
bool drawnByDrawer(const DisplayObject& obj);
struct DrawerOf {
    const Drawer* drawer;
    const DrawSignature* signature;
};
const DrawerOf& drawerOf(const DisplayObject& obj);

uint64_t objectHash(const DisplayObject& obj, bool* cacheable);

// Everything of obj itself but its place (position, scale, turn, alpha), and
// its children in full; false in *cacheable when a drawer draws part of it.
[[gnu::always_inline]] inline void addContent(Hasher& h, const DisplayObject& obj, bool* cacheable) {
    using K = DisplayObject::Kind;
    const K kind = obj.kind();
    h.add(static_cast<uint64_t>(kind), word(obj.anchorX), word(obj.anchorY), word(obj.strokeWidth));
    // A plain group's size is its children's, which are hashed below: measuring
    // it here would walk the subtree again at every level. A text's size is
    // part of its revision.
    if (kind == K::Text) h.add(static_cast<const TextObject&>(obj).revision());
    else if (kind != K::Group) h.add(word(obj.width()), word(obj.height()));
    addPaint(h, obj.fill);
    addPaint(h, obj.stroke);
    if (!obj.maskFile.empty()) {
        h.add(word(obj.maskFile), word(obj.maskX), word(obj.maskY), word(obj.maskScaleX));
        h.add(word(obj.maskScaleY));
    }
    if (obj.effect) h.add(word(obj.effect->name), word(obj.effect->params.dump()));
    const DrawerOf& d = drawerOf(obj);  // one look-up for both questions
    if (kind == K::Native || kind == K::Custom || d.drawer) {
        if (cacheable) *cacheable = false;
        if (d.signature) h.add((*d.signature)(obj));
    }
    switch (kind) {
        case K::Group:
        case K::Container: {
            auto& g = static_cast<const Group&>(obj);
            h.add(g.anchorChildren, g.anchorBounds.has_value());
            if (g.anchorBounds)
                h.add(word(g.anchorBounds->xMin), word(g.anchorBounds->yMin), word(g.anchorBounds->xMax),
                      word(g.anchorBounds->yMax));
            h.add(g.children().size());
            for (const auto& c : g.children()) h.add(objectHash(*c, cacheable));
            break;
        }
        case K::Image:
        case K::Sprite:
            if (auto* img = dynamic_cast<const ImageObject*>(&obj))
                h.add(word(img->bitmap().get()), word(img->sheet().get()), static_cast<uint64_t>(img->frame()), 2);
            break;
        case K::RoundedRect: h.add(word(static_cast<const RectObject&>(obj).cornerRadius)); break;
        case K::Circle: h.add(word(static_cast<const CircleObject&>(obj).radius)); break;
        case K::Polygon:
        case K::Line: {
            const auto& pts = static_cast<const PathObject&>(obj).points;
            h.add(pts.size());
            for (auto& [px, py] : pts) h.add(word(px), word(py));
            break;
        }
        default: break;
    }
}

uint64_t contentHash(const DisplayObject& obj, bool* cacheable) {
    Hasher h;
    addContent(h, obj, cacheable);
    return h.value();
}

// One hasher for the object's place and content, in registers.
uint64_t objectHash(const DisplayObject& obj, bool* cacheable) {
    if (!obj.isVisible) return 0x5A17ull;  // nothing of a hidden object is drawn
    Hasher h;
    h.add(word(obj.x), word(obj.y), word(obj.xScale), word(obj.yScale));
    h.add(word(obj.rotation), word(obj.alpha));
    addContent(h, obj, cacheable);
    return h.value();
}

// Pixels made while drawing (tinted frame regions, scaled pictures, effect
// results) live in the picture cache, under the budget the decoded pictures
// share. Keys name their source surface by its id, never its address.
// A scaled copy is made only up to this many pixels; larger ones are scaled as drawn.
constexpr double kMaxCachedPixels = 4096.0 * 4096.0;

struct DrawCaches {
    bool on = true;
};
DrawCaches& caches() { return Runtime::get().service<DrawCaches>(); }

// The frame's budget for making picture pixels.
struct PictureWork {
    double budgetMs = 0;  // 0: no budget
    std::chrono::steady_clock::time_point frameStart;
    int made = 0;
    int granted = 0;  // inside work already allowed: what it draws is part of it
    bool deferred = false;
};
PictureWork& pictureWork() { return Runtime::get().service<PictureWork>(); }

bool mayMakePicture() {
    auto& w = pictureWork();
    if (w.budgetMs <= 0 || w.granted > 0) return true;
    const double spent =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - w.frameStart).count();
    if (w.made == 0 || spent < w.budgetMs) {
        ++w.made;
        return true;
    }
    w.deferred = true;
    return false;
}

// Binary cache keys: the bytes of each part in turn.
struct Key {
    std::string bytes;
    template <typename T>
    Key& operator<<(const T& v) {
        static_assert(std::is_trivially_copyable_v<T>);
        bytes.append(reinterpret_cast<const char*>(&v), sizeof v);
        return *this;
    }
    Key& operator<<(const std::string& v) {
        *this << v.size();
        bytes += v;
        return *this;
    }
};

uint32_t tintKey(const Color& tint) {
    auto q = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return (q(tint.r) << 16) | (q(tint.g) << 8) | q(tint.b);
}

// A region of a surface with each channel multiplied by the tint, made once per
// (surface, region, colour): a frame tints only its own pixels, never the sheet.
std::shared_ptr<cairo_surface_t> tintedRegion(cairo_surface_t* src, int x, int y, int w, int h, uint32_t tint) {
    Key k;
    k << 't' << surfaceId(src) << x << y << w << h << tint;
    auto& cache = pictureCache();
    if (auto hit = cache.findSurface(k.bytes)) return hit;
    renderStats().tintsMade++;
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_surface_flush(src);
    const unsigned char* in = cairo_image_surface_get_data(src);
    unsigned char* out = cairo_image_surface_get_data(t);
    int ss = cairo_image_surface_get_stride(src), ds = cairo_image_surface_get_stride(t);
    uint32_t mr = tint >> 16, mg = (tint >> 8) & 0xFF, mb = tint & 0xFF;
    for (int yy = 0; yy < h; ++yy) {
        auto* row = reinterpret_cast<const uint32_t*>(in + static_cast<size_t>(y + yy) * ss) + x;
        auto* dst = reinterpret_cast<uint32_t*>(out + static_cast<size_t>(yy) * ds);
        for (int xx = 0; xx < w; ++xx) {
            uint32_t p = row[xx];
            uint32_t pr = ((p >> 16) & 0xFF) * mr / 255, pg = ((p >> 8) & 0xFF) * mg / 255, pb = (p & 0xFF) * mb / 255;
            dst[xx] = (p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
        }
    }
    cairo_surface_mark_dirty(t);
    return cache.putSurface(k.bytes, t);
}

Color colorOf(const Value& v, Color fallback) {
    if (!v.isArray() || v.size() < 3) return fallback;
    const auto& a = v.asArray();
    return {a[0].asNumber(), a[1].asNumber(), a[2].asNumber(), a.size() > 3 ? a[3].asNumber() : 1.0};
}

void shapePath(cairo_t* cr, const DisplayObject& obj, const Rect& lb) {
    cairo_new_path(cr);
    switch (obj.kind()) {
        case DisplayObject::Kind::RoundedRect: {
            auto& r = static_cast<const RectObject&>(obj);
            double rad = std::clamp(r.cornerRadius, 0.0, std::min(lb.width(), lb.height()) / 2);
            if (rad <= 0) {
                cairo_rectangle(cr, lb.xMin, lb.yMin, lb.width(), lb.height());
                break;
            }
            const double pi = M_PI;
            cairo_new_sub_path(cr);
            cairo_arc(cr, lb.xMax - rad, lb.yMin + rad, rad, -pi / 2, 0);
            cairo_arc(cr, lb.xMax - rad, lb.yMax - rad, rad, 0, pi / 2);
            cairo_arc(cr, lb.xMin + rad, lb.yMax - rad, rad, pi / 2, pi);
            cairo_arc(cr, lb.xMin + rad, lb.yMin + rad, rad, pi, 3 * pi / 2);
            cairo_close_path(cr);
            break;
        }
        case DisplayObject::Kind::Circle: {
            auto& c = static_cast<const CircleObject&>(obj);
            cairo_new_sub_path(cr);
            cairo_arc(cr, (lb.xMin + lb.xMax) / 2, (lb.yMin + lb.yMax) / 2, std::max(c.radius, 0.0), 0, 2 * M_PI);
            cairo_close_path(cr);
            break;
        }
        case DisplayObject::Kind::Polygon: {
            auto& p = static_cast<const PathObject&>(obj);
            double cx = (lb.xMin + lb.xMax) / 2, cy = (lb.yMin + lb.yMax) / 2;
            for (size_t i = 0; i < p.points.size(); ++i) {
                if (i == 0) cairo_move_to(cr, cx + p.points[i].first, cy + p.points[i].second);
                else cairo_line_to(cr, cx + p.points[i].first, cy + p.points[i].second);
            }
            cairo_close_path(cr);
            break;
        }
        case DisplayObject::Kind::Line: {
            auto& p = static_cast<const PathObject&>(obj);
            for (size_t i = 0; i < p.points.size(); ++i) {
                if (i == 0) cairo_move_to(cr, p.points[i].first, p.points[i].second);
                else cairo_line_to(cr, p.points[i].first, p.points[i].second);
            }
            break;
        }
        default: cairo_rectangle(cr, lb.xMin, lb.yMin, lb.width(), lb.height()); break;
    }
}

// Paints a region of pixels stretched over a box, clipped to what is clipped now.
// Where the box lies upright on the target, the region is scaled to the box's
// pixel size once and kept, since good-quality down-scaling of a large picture
// on every frame costs far more than painting the copy.
// identity, when given, names the pixels in place of the surface (a picture
// file and its version), so a kept copy is found without the source.
struct PixelSource {
    cairo_surface_t* surface = nullptr;
    std::string identity;
};

// The kept copy of a source scaled to the box, when the box lies upright on the target.
struct ScaledCopy {
    bool possible = false;
    std::string key;
    int width = 0, height = 0;
    double pw = 0, ph = 0;
};
ScaledCopy scaledCopyOf(cairo_t* cr, const std::string& identity, double sx, double sy, double sw, double sh,
                        double dw, double dh) {
    ScaledCopy c;
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0 || !caches().on) return c;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const bool upright = m.xy == 0 && m.yx == 0 && m.xx > 0 && m.yy > 0;
    c.pw = m.xx * dw, c.ph = m.yy * dh;  // the box in target pixels
    const bool scaled = std::fabs(c.pw - sw) > 0.5 || std::fabs(c.ph - sh) > 0.5;
    if (!upright || !scaled || c.pw * c.ph > kMaxCachedPixels || c.pw < 1 || c.ph < 1) return c;
    c.possible = true;
    c.width = static_cast<int>(std::ceil(c.pw));
    c.height = static_cast<int>(std::ceil(c.ph));
    Key k;
    k << 's' << identity << sx << sy << sw << sh << std::lround(c.pw * 64) << std::lround(c.ph * 64);
    c.key = std::move(k.bytes);
    return c;
}

void paintCopy(cairo_t* cr, cairo_surface_t* copy, double dx, double dy, double dw, double dh, double alpha) {
    cairo_save(cr);
    cairo_rectangle(cr, dx, dy, dw, dh);
    cairo_clip(cr);
    double px = dx, py = dy;
    cairo_user_to_device(cr, &px, &py);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, copy, px, py);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

// Paints a kept scaled copy of the named pixels, when there is one.
bool paintKeptCopy(cairo_t* cr, const std::string& identity, double sx, double sy, double sw, double sh, double dx,
                   double dy, double dw, double dh, double alpha) {
    if (alpha <= 0) return true;
    ScaledCopy c = scaledCopyOf(cr, identity, sx, sy, sw, sh, dw, dh);
    if (!c.possible) return false;
    auto copy = pictureCache().findSurface(c.key);
    if (!copy) return false;
    paintCopy(cr, copy.get(), dx, dy, dw, dh, alpha);
    return true;
}

void paintPixels(cairo_t* cr, const PixelSource& src, double sx, double sy, double sw, double sh, double dx,
                 double dy, double dw, double dh, double alpha) {
    cairo_surface_t* surface = src.surface;
    if (sw <= 0 || sh <= 0 || dw == 0 || dh == 0 || alpha <= 0 || !surface) return;
    ScaledCopy c = scaledCopyOf(cr, src.identity.empty() ? std::to_string(surfaceId(surface)) : src.identity, sx, sy,
                                sw, sh, dw, dh);
    if (c.possible) {
        auto& cache = pictureCache();
        auto copy = cache.findSurface(c.key);
        if (!copy) {
            renderStats().scaledMade++;
            cairo_surface_t* made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, c.width, c.height);
            cairo_t* mc = cairo_create(made);
            cairo_surface_t* region = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
            cairo_scale(mc, c.pw / sw, c.ph / sh);
            cairo_set_source_surface(mc, region, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(mc), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(mc), CAIRO_FILTER_GOOD);
            cairo_paint(mc);
            cairo_destroy(mc);
            cairo_surface_destroy(region);
            cairo_surface_flush(made);
            copy = cache.putSurface(c.key, made);
        }
        paintCopy(cr, copy.get(), dx, dy, dw, dh, alpha);
        return;
    }
    cairo_surface_t* region = cairo_surface_create_for_rectangle(surface, sx, sy, sw, sh);
    cairo_save(cr);
    cairo_rectangle(cr, dx, dy, dw, dh);
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, dw / sw, dh / sh);
    cairo_set_source_surface(cr, region, 0, 0);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
    cairo_surface_destroy(region);
}

// A region of a bitmap tinted by a colour: the source surface and where the
// region lies in it (white leaves the bitmap's own pixels).
struct TintedSource {
    cairo_surface_t* surface;
    double x, y;
    std::shared_ptr<cairo_surface_t> held = nullptr;  // a made region, kept while painted
};
TintedSource tintedSource(const Bitmap& bmp, double sx, double sy, double sw, double sh, const Color& tint) {
    uint32_t key = tintKey(tint);
    if (key == 0xFFFFFF) return {bmp.surface(), sx, sy};
    if (!caches().on) return {bmp.tinted(tint.r, tint.g, tint.b), sx, sy};
    int x0 = std::clamp(static_cast<int>(std::floor(sx)), 0, bmp.width());
    int y0 = std::clamp(static_cast<int>(std::floor(sy)), 0, bmp.height());
    int x1 = std::clamp(static_cast<int>(std::ceil(sx + sw)), x0, bmp.width());
    int y1 = std::clamp(static_cast<int>(std::ceil(sy + sh)), y0, bmp.height());
    if (x1 <= x0 || y1 <= y0) return {bmp.surface(), sx, sy};
    auto region = tintedRegion(bmp.surface(), x0, y0, x1 - x0, y1 - y0, key);
    return {region.get(), sx - x0, sy - y0, region};
}

// Paints a frame of a sheet over a box of its logical size (trimmed frames keep
// their visible part at its place inside the box).
void paintFrame(cairo_t* cr, const ImageSheet& sheet, int index, const Rect& box, const Color& tint, double alpha) {
    const SheetFrame* f = sheet.frame(index);
    if (!f || !sheet.bitmap()) return;
    double kx = box.width() / std::max(1, f->logicalWidth()), ky = box.height() / std::max(1, f->logicalHeight());
    double ox = f->trimmed ? f->sourceX : 0, oy = f->trimmed ? f->sourceY : 0;
    double sx = f->x * sheet.pixelScaleX(), sy = f->y * sheet.pixelScaleY();
    double sw = f->width * sheet.pixelScaleX(), sh = f->height * sheet.pixelScaleY();
    TintedSource src = tintedSource(*sheet.bitmap(), sx, sy, sw, sh, tint);
    paintPixels(cr, {src.surface, {}}, src.x, src.y, sw, sh, box.xMin + ox * kx, box.yMin + oy * ky, f->width * kx,
                f->height * ky, alpha * tint.a);
}

void paintBitmap(cairo_t* cr, const Bitmap& bmp, const Rect& box, const Color& tint, double alpha,
                 const std::string& identity = {}) {
    TintedSource src = tintedSource(bmp, 0, 0, bmp.width(), bmp.height(), tint);
    paintPixels(cr, {src.surface, identity}, src.x, src.y, bmp.width(), bmp.height(), box.xMin, box.yMin,
                box.width(), box.height(), alpha * tint.a);
}

void paintPaintInBox(cairo_t* cr, const Paint& paint, const Rect& box, double alpha);

// A picture file: a kept copy at the box's size is painted without decoding
// the file again, so the decoded source may leave the cache once scaled.
// Pixels still to be made wait for a later frame when this one's budget is
// spent, the placeholder drawn meanwhile.
void paintFile(cairo_t* cr, const Paint& paint, const Rect& box, double alpha) {
    const std::string& path = paint.file;
    const Color& tint = paint.color;
    if (path.empty()) return;
    const std::optional<PictureStamp> stamp = pictureStamp(path);
    if (!stamp) return;
    Key id;
    id << 'f' << path << stamp->width << stamp->height << stamp->version << tintKey(tint);
    if (paintKeptCopy(cr, id.bytes, 0, 0, stamp->width, stamp->height, box.xMin, box.yMin, box.width(), box.height(),
                      alpha * tint.a))
        return;
    BitmapPtr bmp = keptBitmap(path);  // at hand: no decoding to wait for
    if (!bmp && !mayMakePicture()) {
        if (paint.placeholder) paintPaintInBox(cr, *paint.placeholder, box, alpha);
        return;
    }
    if (!bmp) bmp = loadBitmap(path);
    if (bmp) paintBitmap(cr, *bmp, box, tint, alpha, id.bytes);
}

// A paint over a box already clipped to its shape.
void paintPaintInBox(cairo_t* cr, const Paint& paint, const Rect& box, double alpha) {
    switch (paint.kind) {
        case Paint::Kind::Solid:
            cairo_rectangle(cr, box.xMin, box.yMin, box.width(), box.height());
            cairo_set_source_rgba(cr, paint.color.r, paint.color.g, paint.color.b, paint.color.a * alpha);
            cairo_fill(cr);
            return;
        case Paint::Kind::SheetFrame:
            if (paint.sheet) paintFrame(cr, *paint.sheet, paint.frame, box, paint.color, alpha);
            return;
        case Paint::Kind::Image: paintFile(cr, paint, box, alpha); return;
        default: return;
    }
}

void setGradient(cairo_t* cr, const Rect& lb, double x0, double y0, double x1, double y1, const Color& c0,
                 const Color& c1, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_linear(lb.xMin + x0 * lb.width(), lb.yMin + y0 * lb.height(),
                                                     lb.xMin + x1 * lb.width(), lb.yMin + y1 * lb.height());
    cairo_pattern_add_color_stop_rgba(g, 0, c0.r, c0.g, c0.b, c0.a * alpha);
    cairo_pattern_add_color_stop_rgba(g, 1, c1.r, c1.g, c1.b, c1.a * alpha);
    cairo_set_source(cr, g);
    cairo_pattern_destroy(g);
}

// Fills the current path with a paint; the path is kept.
void fillPath(cairo_t* cr, const DisplayObject& obj, const Paint& paint, const Rect& lb, double alpha) {
    if (obj.effect && obj.effect->name == "generator.linearGradient") {
        const Value& p = obj.effect->params;
        Color c1 = colorOf(p.get("color1"), {1, 0, 0, 1}), c2 = colorOf(p.get("color2"), {0, 0, 1, 1});
        const Value& p1 = p.get("position1");
        const Value& p2 = p.get("position2");
        double x0 = p1.isArray() && p1.size() >= 2 ? p1.asArray()[0].asNumber() : 0;
        double y0 = p1.isArray() && p1.size() >= 2 ? p1.asArray()[1].asNumber() : 0;
        double x1 = p2.isArray() && p2.size() >= 2 ? p2.asArray()[0].asNumber() : 1;
        double y1 = p2.isArray() && p2.size() >= 2 ? p2.asArray()[1].asNumber() : 1;
        setGradient(cr, lb, x0, y0, x1, y1, c1, c2, alpha);
        cairo_fill_preserve(cr);
        return;
    }
    switch (paint.kind) {
        case Paint::Kind::None: return;
        case Paint::Kind::Solid:
            cairo_set_source_rgba(cr, paint.color.r, paint.color.g, paint.color.b, paint.color.a * alpha);
            cairo_fill_preserve(cr);
            return;
        case Paint::Kind::Gradient: {
            double x0 = 0.5, y0 = 0, x1 = 0.5, y1 = 1;  // "down": the first colour at the top
            if (paint.direction == "up") std::swap(y0, y1);
            else if (paint.direction == "right") x0 = 0, y0 = 0.5, x1 = 1, y1 = 0.5;
            else if (paint.direction == "left") x0 = 1, y0 = 0.5, x1 = 0, y1 = 0.5;
            setGradient(cr, lb, x0, y0, x1, y1, paint.color, paint.color2, alpha);
            cairo_fill_preserve(cr);
            return;
        }
        case Paint::Kind::Image:
        case Paint::Kind::SheetFrame: {
            cairo_path_t* path = cairo_copy_path(cr);
            cairo_save(cr);
            cairo_clip(cr);
            Rect box = lb;
            if (std::fmod(paint.rotation, 360.0) != 0) {
                const double rad = paint.rotation * M_PI / 180, c = std::fabs(std::cos(rad)),
                             s = std::fabs(std::sin(rad));
                const double w = lb.width(), h = lb.height(), cx = lb.xMin + w / 2, cy = lb.yMin + h / 2;
                const double bw = w * c + h * s, bh = w * s + h * c;
                cairo_translate(cr, cx, cy);
                cairo_rotate(cr, rad);
                box = {-bw / 2, -bh / 2, bw / 2, bh / 2};
            }
            if (paint.kind == Paint::Kind::Image) {
                paintFile(cr, paint, box, alpha);
            } else if (paint.sheet) {
                paintFrame(cr, *paint.sheet, paint.frame, box, paint.color, alpha);
            }
            cairo_restore(cr);
            cairo_new_path(cr);
            cairo_append_path(cr, path);
            cairo_path_destroy(path);
            return;
        }
    }
}

void strokePath(cairo_t* cr, const DisplayObject& obj, double alpha) {
    if (obj.stroke.kind != Paint::Kind::Solid || obj.strokeWidth <= 0) return;
    const Color& c = obj.stroke.color;
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * alpha);
    cairo_set_line_width(cr, obj.strokeWidth);  // centred on the edge
    cairo_stroke_preserve(cr);
}

void drawText(cairo_t* cr, const TextObject& t, const Rect& lb, double alpha) {
    if (t.text().empty()) return;
    PangoLayout* layout = t.layout();
    const Color& c = t.fill.color;
    double a = c.a * alpha;
    if (t.fill.kind == Paint::Kind::None || a <= 0) return;
    cairo_save(cr);
    if (t.boxHeight() > 0) {
        cairo_rectangle(cr, lb.xMin, lb.yMin, lb.width(), lb.height());
        cairo_clip(cr);
    }
    auto [ox, oy] = t.layoutOffset();
    cairo_move_to(cr, lb.xMin + ox, lb.yMin + oy);
    cairo_set_source_rgba(cr, c.r, c.g, c.b, a);
    pango_cairo_show_layout(cr, layout);
    cairo_restore(cr);
}

// --- pixel effects on a premultiplied ARGB32 surface ---

struct Pixels {
    unsigned char* data;
    int w, h, stride;
    uint32_t& at(int x, int y) { return reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride)[x]; }
};

template <typename Fn>
void eachStraight(Pixels& px, Fn fn) {
    for (int y = 0; y < px.h; ++y)
        for (int x = 0; x < px.w; ++x) {
            uint32_t& p = px.at(x, y);
            double a = ((p >> 24) & 0xFF) / 255.0;
            if (a <= 0) continue;
            std::array<double, 4> v = {((p >> 16) & 0xFF) / 255.0 / a, ((p >> 8) & 0xFF) / 255.0 / a,
                                       (p & 0xFF) / 255.0 / a, a};
            v = fn(v);
            double oa = clamp01(v[3]);
            auto ch = [&](double c) { return static_cast<uint32_t>(std::lround(clamp01(c) * oa * 255)); };
            p = (static_cast<uint32_t>(std::lround(oa * 255)) << 24) | (ch(v[0]) << 16) | (ch(v[1]) << 8) | ch(v[2]);
        }
}

double luminance(const std::array<double, 4>& v) { return 0.299 * v[0] + 0.587 * v[1] + 0.114 * v[2]; }

// The luminance of straight colours, premultiplied again, is the luminance of
// the premultiplied ones: worked out in integers on the pixels as they are,
// rounded as the straight form rounds, alpha kept.
void greyscale(Pixels& px) {
    for (int y = 0; y < px.h; ++y) {
        auto* row = &px.at(0, y);
        for (int x = 0; x < px.w; ++x) {
            const uint32_t p = row[x];
            if ((p >> 24) == 0) continue;
            const uint32_t l = (299 * ((p >> 16) & 0xFF) + 587 * ((p >> 8) & 0xFF) + 114 * (p & 0xFF) + 500) / 1000;
            row[x] = (p & 0xFF000000u) | (l << 16) | (l << 8) | l;
        }
    }
}

void blur1d(Pixels& px, double radius, double sigma, bool horizontal) {
    int r = static_cast<int>(std::ceil(radius));
    if (r < 1) return;
    sigma = std::max(sigma, 0.1);
    std::vector<double> k(2 * r + 1);
    double sum = 0;
    for (int i = -r; i <= r; ++i) sum += k[i + r] = std::exp(-(i * i) / (2 * sigma * sigma));
    for (double& v : k) v /= sum;
    int n = horizontal ? px.w : px.h, lines = horizontal ? px.h : px.w;
    std::vector<uint32_t> line(n);
    for (int l = 0; l < lines; ++l) {
        for (int i = 0; i < n; ++i) line[i] = horizontal ? px.at(i, l) : px.at(l, i);
        for (int i = 0; i < n; ++i) {
            double acc[4] = {0, 0, 0, 0};
            for (int j = -r; j <= r; ++j) {
                int q = i + j;
                if (q < 0 || q >= n) continue;  // transparent beyond the edge
                uint32_t p = line[q];
                double w = k[j + r];
                acc[0] += w * ((p >> 24) & 0xFF);
                acc[1] += w * ((p >> 16) & 0xFF);
                acc[2] += w * ((p >> 8) & 0xFF);
                acc[3] += w * (p & 0xFF);
            }
            auto b = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
            uint32_t out = (b(acc[0]) << 24) | (b(acc[1]) << 16) | (b(acc[2]) << 8) | b(acc[3]);
            (horizontal ? px.at(i, l) : px.at(l, i)) = out;
        }
    }
}

std::pair<double, double> blurOf(const Value& params, const char* axis) {
    const Value& v = params.get(axis);
    double size = v.get("blurSize").asNumber(params.get("blurSize").asNumber(0));
    double sigma = v.get("sigma").asNumber(params.get("sigma").asNumber(size / 2));
    return {size, sigma};
}

double blurMargin(const Effect& e, double scale) {
    if (e.name != "filter.blurGaussian") return 0;
    auto [hs, hsg] = blurOf(e.params, "horizontal");
    auto [vs, vsg] = blurOf(e.params, "vertical");
    return std::max(hs, vs) / 2 * scale + 1;
}

void applyEffect(cairo_surface_t* s, const Effect& e, double scale) {
    if (cairo_surface_get_type(s) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(s) != CAIRO_FORMAT_ARGB32)
        return;
    cairo_surface_flush(s);
    Pixels px{cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
              cairo_image_surface_get_stride(s)};
    if (!px.data) return;
    const Value& p = e.params;
    if (e.name == "filter.grayscale") {
        greyscale(px);
    } else if (e.name == "filter.duotone") {
        Color dark = colorOf(p.get("darkColor"), {0, 0, 0, 1}), light = colorOf(p.get("lightColor"), {1, 1, 1, 1});
        eachStraight(px, [&](std::array<double, 4> v) {
            double l = luminance(v);
            return std::array<double, 4>{dark.r + (light.r - dark.r) * l, dark.g + (light.g - dark.g) * l,
                                         dark.b + (light.b - dark.b) * l, (dark.a + (light.a - dark.a) * l) * v[3]};
        });
    } else if (e.name == "filter.colorMatrix") {
        std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        std::array<double, 4> bias{0, 0, 0, 0};
        const auto& cm = p.get("coefficients").asArray();
        for (size_t i = 0; i < cm.size() && i < 16; ++i) m[i] = cm[i].asNumber();
        const auto& bs = p.get("bias").asArray();
        for (size_t i = 0; i < bs.size() && i < 4; ++i) bias[i] = bs[i].asNumber();
        eachStraight(px, [&](std::array<double, 4> v) {
            std::array<double, 4> o{};
            for (int r = 0; r < 4; ++r)
                o[r] = m[r * 4] * v[0] + m[r * 4 + 1] * v[1] + m[r * 4 + 2] * v[2] + m[r * 4 + 3] * v[3] + bias[r];
            return o;
        });
    } else if (e.name == "filter.blurGaussian") {
        auto [hs, hsg] = blurOf(p, "horizontal");
        auto [vs, vsg] = blurOf(p, "vertical");
        blur1d(px, hs / 2 * scale, hsg * scale, true);
        blur1d(px, vs / 2 * scale, vsg * scale, false);
    }
    cairo_surface_mark_dirty(s);
}

bool isPixelEffect(const std::optional<Effect>& e) {
    return e && (e->name == "filter.grayscale" || e->name == "filter.duotone" || e->name == "filter.colorMatrix" ||
                 e->name == "filter.blurGaussian");
}

// The object's local bounds as a device-space box, grown by a margin.
std::optional<std::array<double, 4>> deviceBox(cairo_t* cr, const Rect& lb, double margin) {
    if (lb.width() <= 0 && lb.height() <= 0) return std::nullopt;
    double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
    for (auto [px, py] : {std::pair{lb.xMin, lb.yMin}, {lb.xMax, lb.yMin}, {lb.xMin, lb.yMax}, {lb.xMax, lb.yMax}}) {
        cairo_user_to_device(cr, &px, &py);
        x0 = std::min(x0, px), y0 = std::min(y0, py), x1 = std::max(x1, px), y1 = std::max(y1, py);
    }
    return std::array<double, 4>{std::floor(x0 - margin), std::floor(y0 - margin), std::ceil(x1 + margin),
                                 std::ceil(y1 + margin)};
}

void clipDevice(cairo_t* cr, const std::array<double, 4>& box) {
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, box[0], box[1], box[2] - box[0], box[3] - box[1]);
    cairo_clip(cr);
    cairo_set_matrix(cr, &m);
}

void drawContent(cairo_t* cr, const DisplayObject& obj, double a) {
    if (const Drawer* drawer = drawerOf(obj).drawer) {
        if (a < 1) cairo_push_group(cr);
        cairo_save(cr);
        (*drawer)(cr, obj);
        cairo_restore(cr);
        if (a < 1) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, a);
        }
        return;
    }
    using K = DisplayObject::Kind;
    switch (obj.kind()) {
        case K::Group:
        case K::Container: {
            auto& g = static_cast<const Group&>(obj);
            if (obj.kind() == K::Container) {
                Rect lb = obj.localBounds();
                cairo_rectangle(cr, lb.xMin, lb.yMin, lb.width(), lb.height());
                cairo_clip(cr);
            }
            for (const auto& c : g.children()) drawObject(cr, *c, a);
            return;
        }
        case K::Text: drawText(cr, static_cast<const TextObject&>(obj), obj.localBounds(), a); return;
        case K::Image:
        case K::Sprite: {
            auto* img = dynamic_cast<const ImageObject*>(&obj);
            if (!img || !img->hasPixels()) return;
            Rect lb = obj.localBounds();
            if (img->sheet()) paintFrame(cr, *img->sheet(), img->frame(), lb, obj.fill.color, a);
            else paintBitmap(cr, *img->bitmap(), lb, obj.fill.color, a);
            if (obj.strokeWidth > 0) {
                shapePath(cr, obj, lb);
                strokePath(cr, obj, a);
                cairo_new_path(cr);
            }
            return;
        }
        case K::Native:
        case K::Custom: return;  // drawn only through a registered drawer
        default: {
            Rect lb = obj.localBounds();
            shapePath(cr, obj, lb);
            if (obj.kind() != K::Line) fillPath(cr, obj, obj.fill, lb, a);
            strokePath(cr, obj, a);
            cairo_new_path(cr);
            return;
        }
    }
}

}  // namespace

namespace {
// Drawers and signatures by the address of the object's type, looked up per
// object per frame: a type_index hashes the type's name, this hashes a pointer.
std::unordered_map<const std::type_info*, DrawerOf>& drawerOfType() {
    static std::unordered_map<const std::type_info*, DrawerOf> d;
    return d;
}
const DrawerOf& findDrawerOf(const std::type_info* t);
// The last type asked for: neighbours in the tree are mostly of one type.
const std::type_info* lastType = nullptr;
const DrawerOf* lastDrawer = nullptr;
void forgetDrawers() {
    drawerOfType().clear();
    lastType = nullptr;
    lastDrawer = nullptr;
}
const DrawerOf& drawerOf(const DisplayObject& obj) {
    const std::type_info* t = &typeid(obj);
    if (t == lastType) return *lastDrawer;
    const DrawerOf& d = findDrawerOf(t);
    lastType = t;
    lastDrawer = &d;
    return d;
}
const DrawerOf& findDrawerOf(const std::type_info* t) {
    auto& known = drawerOfType();
    auto it = known.find(t);
    if (it != known.end()) return it->second;
    auto d = drawers().find(std::type_index(*t));
    auto sg = drawSignatures().find(std::type_index(*t));
    return known[t] = {d != drawers().end() && d->second ? &d->second : nullptr,
                       sg != drawSignatures().end() && sg->second ? &sg->second : nullptr};
}
}  // namespace

void registerDrawer(std::type_index type, Drawer fn) {
    drawers()[type] = std::move(fn);
    forgetDrawers();
}
void registerDrawSignature(std::type_index type, DrawSignature fn) {
    drawSignatures()[type] = std::move(fn);
    forgetDrawers();
}

namespace {
bool drawnByDrawer(const DisplayObject& obj) {
    using K = DisplayObject::Kind;
    return obj.kind() == K::Native || obj.kind() == K::Custom || drawerOf(obj).drawer;
}
}  // namespace

RenderStats& renderStats() { return Runtime::get().service<RenderStats>(); }
void setDrawCaches(bool on) { caches().on = on; }

uint64_t treeSignature(const DisplayObject& obj) { return objectHash(obj, nullptr); }

uint64_t stageSignature() {
    Hasher h;
    addColor(h, displayDefaults().background);
    const auto& sm = screen();
    h.add(word(sm.contentWidth), word(sm.contentHeight), word(sm.safeTop), word(sm.safeLeft));
    h.add(word(sm.safeBottom), word(sm.safeRight), objectHash(*stage().root, nullptr), 3);
    return h.value();
}

cairo_matrix_t toCairo(const Affine& t) {
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    return m;
}

namespace {

// Whether an object's drawing lies wholly outside what the target clips to, so
// it can be skipped. Only objects whose pixels stay inside their bounds (grown
// by the stroke and any blur) are judged; groups and objects of drawers always
// draw, a container is judged by its own box.
bool missesTarget(cairo_t* cr, const DisplayObject& obj, double scale) {
    using K = DisplayObject::Kind;
    switch (obj.kind()) {
        case K::Group:
        case K::Native:
        case K::Custom: return false;
        default: break;
    }
    if (drawnByDrawer(obj)) return false;
    Rect lb = obj.localBounds();
    if (lb.width() <= 0 && lb.height() <= 0) return false;
    double margin = (obj.strokeWidth + 2) * scale + (obj.effect ? blurMargin(*obj.effect, scale) : 0);
    auto box = deviceBox(cr, lb, margin);
    if (!box) return false;
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    auto clip = deviceBox(cr, {cx0, cy0, cx1, cy1}, 0);
    if (!clip) return false;
    auto& b = *box;
    auto& c = *clip;
    return b[2] <= c[0] || b[0] >= c[2] || b[3] <= c[1] || b[1] >= c[3];
}

// Draws an object with a pixel effect (and no mask) from a kept result while
// its content, its size on the target and the effect stay the same; moving the
// object only moves the kept pixels.
bool drawCachedEffect(cairo_t* cr, const DisplayObject& obj, double a, double scale) {
    const Effect& e = *obj.effect;
    bool cacheable = true;
    const uint64_t content = contentHash(obj, &cacheable);
    if (!cacheable) return false;
    // A colour matrix may add to alpha, so its result depends on the alpha it is
    // made at; the others scale with alpha and are made opaque, then faded.
    const bool linear = e.name != "filter.colorMatrix";
    const double madeAlpha = linear ? 1 : a;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    Rect lb = obj.localBounds();
    auto box = deviceBox(cr, lb, blurMargin(e, scale));
    if (!box) return true;
    const double bx = (*box)[0], by = (*box)[1];
    const int bw = static_cast<int>((*box)[2] - bx), bh = static_cast<int>((*box)[3] - by);
    if (bw <= 0 || bh <= 0) return true;
    if (static_cast<double>(bw) * bh > kMaxCachedPixels) return false;
    // The object's origin on the target, inside its first pixel: the kept result
    // is reused while that offset stays within a tiny fraction of a pixel.
    const double fx = m.x0 - bx, fy = m.y0 - by;
    Key k;
    k << 'e' << content << m.xx << m.yx << m.xy << m.yy << bw << bh << std::lround(fx * 16) << std::lround(fy * 16) << madeAlpha;
    auto& cache = pictureCache();
    std::shared_ptr<cairo_surface_t> kept = cache.findSurface(k.bytes);
    cairo_surface_t* made = kept.get();
    if (!made && obj.fill.kind == Paint::Kind::Image && !mayMakePicture()) {
        // This frame's picture work is spent: the effect over the placeholder
        // (alike for many objects, so mostly kept) stands in for this frame.
        if (!obj.fill.placeholder) return true;
        auto& mut = const_cast<DisplayObject&>(obj);
        Paint real = mut.fill;
        mut.fill = *real.placeholder;
        drawCachedEffect(cr, obj, a, scale);
        mut.fill = std::move(real);
        return true;
    }
    if (!made) {
        auto& work = pictureWork();
        ++work.granted;
        renderStats().effectsMade++;
        made = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bw, bh);
        cairo_t* c = cairo_create(made);
        cairo_matrix_t at = m;
        at.x0 -= bx;
        at.y0 -= by;
        cairo_set_matrix(c, &at);
        drawContent(c, obj, madeAlpha);
        --work.granted;
        cairo_destroy(c);
        cairo_surface_flush(made);
        applyEffect(made, e, scale);
        kept = cache.putSurface(k.bytes, made);
    }
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, made, m.x0 - fx, m.y0 - fy);
    cairo_paint_with_alpha(cr, linear ? a : 1);
    cairo_restore(cr);
    return true;
}

}  // namespace

void drawObject(cairo_t* cr, const DisplayObject& obj, double parentAlpha) {
    if (!obj.isVisible) return;
    double a = parentAlpha * std::clamp(obj.alpha, 0.0, 1.0);
    if (a <= 0) return;
    cairo_save(cr);
    cairo_matrix_t m = toCairo(obj.localTransform());
    cairo_transform(cr, &m);

    cairo_matrix_t local;
    cairo_get_matrix(cr, &local);
    double scale = std::sqrt(std::fabs(local.xx * local.yy - local.xy * local.yx));
    if (missesTarget(cr, obj, scale)) {
        renderStats().culled++;
        cairo_restore(cr);
        return;
    }

    bool effect = isPixelEffect(obj.effect);
    cairo_surface_t* mask = nullptr;
    if (!obj.maskFile.empty()) mask = Runtime::get().service<MaskCache>().get(obj.maskFile);
    if (!effect && !mask) {
        drawContent(cr, obj, a);
        cairo_restore(cr);
        return;
    }
    if (effect && !mask && caches().on && drawCachedEffect(cr, obj, a, scale)) {
        cairo_restore(cr);
        return;
    }

    // The mask's place: centred on the object (on a group's origin), moved and scaled.
    Rect lb = obj.localBounds();
    double mcx = obj.isGroup() ? 0 : (lb.xMin + lb.xMax) / 2, mcy = obj.isGroup() ? 0 : (lb.yMin + lb.yMax) / 2;
    auto placeMask = [&] {
        cairo_translate(cr, mcx + obj.maskX, mcy + obj.maskY);
        cairo_scale(cr, obj.maskScaleX, obj.maskScaleY);
        cairo_translate(cr, -cairo_image_surface_get_width(mask) / 2.0, -cairo_image_surface_get_height(mask) / 2.0);
    };
    // Work on as few pixels as the object covers.
    double margin = effect ? blurMargin(*obj.effect, scale) : 0;
    if (auto box = deviceBox(cr, lb, margin)) clipDevice(cr, *box);
    if (mask && obj.maskScaleX != 0 && obj.maskScaleY != 0) {
        cairo_save(cr);
        placeMask();
        cairo_rectangle(cr, 0, 0, cairo_image_surface_get_width(mask), cairo_image_surface_get_height(mask));
        cairo_restore(cr);
        cairo_clip(cr);
    }
    cairo_push_group(cr);
    drawContent(cr, obj, a);
    cairo_pattern_t* group = cairo_pop_group(cr);
    if (effect) {
        cairo_surface_t* s = nullptr;
        if (cairo_pattern_get_surface(group, &s) == CAIRO_STATUS_SUCCESS && s) applyEffect(s, *obj.effect, scale);
    }
    cairo_set_source(cr, group);
    if (mask) {
        if (obj.maskScaleX != 0 && obj.maskScaleY != 0) {
            placeMask();
            cairo_mask_surface(cr, mask, 0, 0);
        }
    } else {
        cairo_paint(cr);
    }
    cairo_pattern_destroy(group);
    cairo_restore(cr);
}

ContentView contentView(int pixelW, int pixelH) {
    const ScreenMetrics& sm = screen();
    ContentView v;
    v.scale = std::min(pixelW / sm.contentWidth, pixelH / sm.contentHeight);
    v.offsetX = (pixelW - sm.contentWidth * v.scale) / 2;
    v.offsetY = (pixelH - sm.contentHeight * v.scale) / 2;
    return v;
}

DisplayDefaults& displayDefaults() { return Runtime::get().service<DisplayDefaults>(); }

void setPictureWorkPerFrame(double ms) { pictureWork().budgetMs = std::max(0.0, ms); }

void drawStage(cairo_t* cr, int pixelW, int pixelH) {
    auto& work = pictureWork();
    work.frameStart = std::chrono::steady_clock::now();
    work.made = 0;
    work.deferred = false;
    cairo_save(cr);
    const Color& bg = displayDefaults().background;
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cr, bg.r, bg.g, bg.b, bg.a);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    ContentView v = contentView(pixelW, pixelH);
    cairo_translate(cr, v.offsetX, v.offsetY);
    cairo_scale(cr, v.scale, v.scale);
    drawObject(cr, *stage().root, 1);
    cairo_restore(cr);
}

bool picturesDeferred() { return pictureWork().deferred; }

}  // namespace engine::display
