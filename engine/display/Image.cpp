/*
 * Decodes picture files into Cairo surfaces and builds sheets, image objects and paints on top of
 * them. Pixels from files come through loadBitmap, which compares the file's time and size with
 * its table, then tries the picture cache, then a weak reference, and decodes only when all of
 * these fail. The table and the picture cache describe the same files and have to be changed
 * together. A failed load gives a null bitmap and one message per path; the plain constructors
 * still place an object, while the "try" forms place nothing.
 */
#include "engine/display/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include <stb_image.h>

#include "engine/core/Runtime.h"
#include "engine/display/PictureCache.h"

namespace engine::display {
namespace {

namespace fs = std::filesystem;

// Decoded images of the current runtime, by absolute path. The pixels are
// kept by the picture cache within its budget; a picture still held elsewhere
// (an image object, a sheet) is found here even after the cache let it go, so
// it is never decoded twice.
struct ImageCache {
    struct Entry {
        // Time and size together identify the content an entry describes; a change in either makes
        // the entry stale.
        fs::file_time_type mtime;
        uintmax_t size = 0;
        // Weak, so this table never keeps pixels alive; the picture cache and the objects using
        // the picture do.
        std::weak_ptr<const Bitmap> bitmap;
        // Remembers a failed decode, so the file is not tried again until its time or size
        // changes.
        bool undecodable = false;
        PictureStamp stamp;
    };
    // Source of the version numbers in stamps. It grows for each new or changed file, even when
    // only the header has been read.
    uint64_t decodes = 0;
    std::map<std::string, Entry> entries;
    std::set<std::string> reported;
    size_t pruneAt = 1024;
    // Forgets pictures nobody holds any more, once the table has doubled.
    void prune() {
        // The walk is spread out: if 700 entries survive, the next one waits for 1400, and if 300
        // survive, for 1024. Undecodable entries stay, because their flag is what saves another
        // attempt. A file whose entry was dropped gets a new version number when it is next asked
        // for.
        if (entries.size() < pruneAt) return;
        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.bitmap.expired() && !it->second.undecodable ? entries.erase(it) : std::next(it);
        pruneAt = std::max<size_t>(1024, entries.size() * 2);
    }
};

// Every find, put and erase for a file's pixels must build its key here, or the cache and the
// table drift apart.
std::string pictureKey(const std::string& path) { return "file\n" + path; }

// Keyed by path alone, so a path already reported for one reason stays silent for any other.
void reportOnce(const std::string& path, const char* what) {
    auto& cache = Runtime::get().service<ImageCache>();
    if (cache.reported.insert(path).second) std::fprintf(stderr, "image %s: %s\n", what, path.c_str());
}

std::string resolve(const std::string& file, BaseDir base) {
    if (!file.empty() && file[0] == '/') return file;
    return engine::system::pathForFile(file, base);
}

// Limit per bitmap; every tint is a full copy of the picture, as large as the original.
constexpr size_t kMaxTints = 16;

// The header's size, when it is within the picture budget: a few hundred bytes may claim gigabytes.
bool decodableSize(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The sides are multiplied in 64 bits, since the product of two int values may not fit in an
    // int.
    return stbi_info(path.c_str(), &w, &h, &n) && w > 0 && h > 0 && w <= maxImageSide && h <= maxImageSide &&
           static_cast<long long>(w) * h <= maxImagePixels;
}

}  // namespace

// Negative sizes become 0. The surface is created from w_ and h_, so those members must be
// declared before surface_.
Bitmap::Bitmap(int w, int h)
    : w_(std::max(w, 0)), h_(std::max(h, 0)), surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_)) {
    // A refused size gives an error surface without pixels: nothing may write through it.
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) w_ = h_ = 0;
}

// The bitmap owns its tinted copies, so a surface handed out by tinted() does not outlive it
// unless the caller took a reference.
Bitmap::~Bitmap() {
    for (auto& [k, s] : tints_) cairo_surface_destroy(s);
    cairo_surface_destroy(surface_);
}

// Converts plain RGBA bytes into Cairo's premultiplied ARGB32 words. The input stays the caller's,
// and the answer is null when Cairo refused the size.
std::shared_ptr<Bitmap> Bitmap::fromRgba(const unsigned char* rgba, int w, int h) {
    auto bmp = std::make_shared<Bitmap>(w, h);
    if (bmp->w_ != w || bmp->h_ != h) return nullptr;
    cairo_surface_t* s = bmp->surface_;
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int yy = 0; yy < h; ++yy) {
        // Rows are found by stride, which may be wider than the pixels, and in size_t so that
        // offsets in large pictures do not overflow an int.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(yy) * stride);
        const unsigned char* src = rgba + static_cast<size_t>(yy) * w * 4;
        for (int xx = 0; xx < w; ++xx, src += 4) {
            uint32_t a = src[3];
            if (a == 255) {  // most pixels of a cover: nothing to premultiply
                row[xx] = 0xFF000000u | (uint32_t{src[0]} << 16) | (uint32_t{src[1]} << 8) | src[2];
                continue;
            }
            // Adding 127 rounds to the nearest value: 201 at alpha 128 gives 25855 / 255 = 101,
            // where plain division gives 100. A full 255 becomes exactly the alpha, so no channel
            // exceeds it, as premultiplied pixels require.
            uint32_t r = (src[0] * a + 127) / 255, g = (src[1] * a + 127) / 255, b = (src[2] * a + 127) / 255;
            row[xx] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    }
    // Cairo must be told that the pixels were written behind its back, or it may draw from older
    // copies.
    cairo_surface_mark_dirty(s);
    return bmp;
}

// Takes over the caller's reference without adding one, so the caller must not destroy the surface
// afterwards. The empty surface made by the constructor is released first.
std::shared_ptr<Bitmap> Bitmap::adopt(cairo_surface_t* surface) {
    auto bmp = std::make_shared<Bitmap>(0, 0);
    cairo_surface_destroy(bmp->surface_);
    bmp->surface_ = surface;
    bmp->w_ = cairo_image_surface_get_width(surface);
    bmp->h_ = cairo_image_surface_get_height(surface);
    return bmp;
}

// Colours are rounded to 8 bits per channel, so nearly equal tints share one copy: 0.5 becomes
// 128. White needs no copy and answers the original surface. The result is borrowed; the caller
// must not destroy it.
cairo_surface_t* Bitmap::tinted(double r, double g, double b) const {
    auto q = [](double v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    uint32_t key = (q(r) << 16) | (q(g) << 8) | q(b);
    if (key == 0xFFFFFF) return surface_;
    auto it = tints_.find(key);
    if (it != tints_.end()) return it->second;
    // Makes room by dropping the first tint in key-table order, whatever its last use. A surface
    // kept across calls needs its own Cairo reference, since a later tint may release it here.
    if (tints_.size() >= kMaxTints) {
        cairo_surface_destroy(tints_.begin()->second);
        tints_.erase(tints_.begin());
    }
    cairo_surface_t* t = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w_, h_);
    if (w_ == 0 || h_ == 0 || cairo_surface_status(t) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(t);
        return surface_;  // untinted rather than nothing
    }
    cairo_surface_flush(const_cast<cairo_surface_t*>(surface_));
    const unsigned char* src = cairo_image_surface_get_data(surface_);
    unsigned char* dst = cairo_image_surface_get_data(t);
    int ss = cairo_image_surface_get_stride(surface_), ds = cairo_image_surface_get_stride(t);
    uint32_t mr = key >> 16, mg = (key >> 8) & 0xFF, mb = key & 0xFF;
    for (int yy = 0; yy < h_; ++yy) {
        auto* in = reinterpret_cast<const uint32_t*>(src + static_cast<size_t>(yy) * ss);
        auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(yy) * ds);
        for (int xx = 0; xx < w_; ++xx) {
            uint32_t p = in[xx];
            // The pixels are already premultiplied and a multiplier is at most 255, so a channel
            // only shrinks and stays within its alpha: 200 times 128 gives 100. Alpha itself is
            // unchanged.
            uint32_t pr = ((p >> 16) & 0xFF) * mr / 255, pg = ((p >> 8) & 0xFF) * mg / 255, pb = (p & 0xFF) * mb / 255;
            out[xx] = (p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
        }
    }
    cairo_surface_mark_dirty(t);
    tints_[key] = t;
    return t;
}

BitmapPtr loadBitmap(const std::string& path) {
    auto& cache = Runtime::get().service<ImageCache>();
    std::error_code ec;
    auto mtime = fs::last_write_time(path, ec);
    if (ec) {
        // A file that is gone loses its entry and its cached pixels together; objects already
        // holding the bitmap keep it.
        cache.entries.erase(path);
        pictureCache().erase(pictureKey(path));
        reportOnce(path, "not found");
        return nullptr;
    }
    uintmax_t size = fs::file_size(path, ec);
    auto& pictures = pictureCache();
    const std::string key = pictureKey(path);
    auto it = cache.entries.find(path);
    const bool known = it != cache.entries.end() && it->second.mtime == mtime && it->second.size == size;
    if (known) {
        if (it->second.undecodable) return nullptr;
        if (auto kept = std::static_pointer_cast<const Bitmap>(pictures.find(key))) return kept;
        // The cache let the picture go but something still holds it: the same bitmap goes back
        // into the cache instead of a second copy being decoded.
        if (auto held = it->second.bitmap.lock()) {
            pictures.put(key, held, surfaceBytes(held->surface()));
            return held;
        }
    }
    int w = 0, h = 0, n = 0;
    BitmapPtr bmp;
    if (decodableSize(path)) {
        // The 4 makes stb_image deliver four channels whatever the file holds, which is the layout
        // fromRgba reads.
        if (unsigned char* rgba = stbi_load(path.c_str(), &w, &h, &n, 4)) {
            bmp = Bitmap::fromRgba(rgba, w, h);
            stbi_image_free(rgba);
        }
    }
    if (!bmp) reportOnce(path, "cannot be decoded");
    // The same file decoded again (it had left the cache) keeps its version,
    // so the copies made of it still match.
    PictureStamp stamp = known ? it->second.stamp : PictureStamp{w, h, ++cache.decodes};
    // Pruning may erase the very entry "it" points to, as its bitmap has expired by now, so the
    // stamp is copied out beforehand.
    cache.prune();
    cache.entries[path] = {mtime, size, bmp, !bmp, stamp};
    // When decoding failed, pixels cached from earlier content of this path are dropped too.
    if (bmp) pictures.put(key, bmp, surfaceBytes(bmp->surface()));
    else pictures.erase(key);
    return bmp;
}

// Answers only from memory: it neither reads the disk nor decodes, so a file changed since its
// last load is not noticed. Null means the pixels would have to be loaded.
BitmapPtr keptBitmap(const std::string& path) {
    auto& cache = Runtime::get().service<ImageCache>();
    auto it = cache.entries.find(path);
    if (it == cache.entries.end() || it->second.undecodable) return nullptr;
    if (auto kept = std::static_pointer_cast<const Bitmap>(pictureCache().find(pictureKey(path)))) return kept;
    return it->second.bitmap.lock();
}

// Gives a picture's size and version without decoding it, so copies made from it can be checked
// cheaply. Empty when the file is missing or unusable.
std::optional<PictureStamp> pictureStamp(const std::string& path) {
    auto& cache = Runtime::get().service<ImageCache>();
    std::error_code ec;
    auto mtime = fs::last_write_time(path, ec);
    uintmax_t size = ec ? 0 : fs::file_size(path, ec);
    if (ec) {
        loadBitmap(path);  // reports it and forgets what was kept
        return std::nullopt;
    }
    auto it = cache.entries.find(path);
    if (it == cache.entries.end() || it->second.mtime != mtime || it->second.size != size) {
        // A new or changed file: its header says its size, the pixels are
        // decoded only when no kept copy serves.
        int w = 0, h = 0, n = 0;
        if (!decodableSize(path) || !stbi_info(path.c_str(), &w, &h, &n)) {
            // Sends the unusable file through loadBitmap, which reports it and marks the entry
            // undecodable; the next call then stops at the flag below.
            loadBitmap(path);
            return std::nullopt;
        }
        // The old pixels must go before the entry takes the new time and size, or loadBitmap would
        // answer them as the current content.
        pictureCache().erase(pictureKey(path));
        // Pruning comes first because the new entry has no bitmap yet and would itself be swept
        // away. When loadBitmap later decodes this unchanged file, it finds the entry and keeps
        // the version given here.
        cache.prune();
        it = cache.entries.insert_or_assign(path, ImageCache::Entry{mtime, size, {}, false, {w, h, ++cache.decodes}}).first;
    }
    if (it->second.undecodable) return std::nullopt;
    return it->second.stamp;
}

// Reads only the header, so a true answer does not promise that the pixel data will decode.
bool imageExists(const std::string& name, BaseDir base) {
    std::string path = resolve(name, base);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return false;
    return decodableSize(path);
}

// --- sheets ---

SheetOptions SheetOptions::fromValue(const Value& v) {
    SheetOptions o;
    for (const Value& f : v.get("frames").asArray()) {
        SheetFrame fr;
        fr.x = static_cast<int>(f.get("x").asInt());
        fr.y = static_cast<int>(f.get("y").asInt());
        fr.width = static_cast<int>(f.get("width").asInt());
        fr.height = static_cast<int>(f.get("height").asInt());
        // Both source sizes must be numbers for a frame to count as trimmed; otherwise the source
        // fields keep their defaults.
        if (f.get("sourceWidth").isNumber() && f.get("sourceHeight").isNumber()) {
            fr.trimmed = true;
            fr.sourceX = static_cast<int>(f.get("sourceX").asInt());
            fr.sourceY = static_cast<int>(f.get("sourceY").asInt());
            fr.sourceWidth = static_cast<int>(f.get("sourceWidth").asInt());
            fr.sourceHeight = static_cast<int>(f.get("sourceHeight").asInt());
        }
        o.frames.push_back(fr);
    }
    o.sheetContentWidth = static_cast<int>(v.get("sheetContentWidth").asInt());
    o.sheetContentHeight = static_cast<int>(v.get("sheetContentHeight").asInt());
    // These three describe a uniform grid, which the ImageSheet constructor uses only when no
    // frames are listed.
    o.frameWidth = static_cast<int>(v.get("width").asInt());
    o.frameHeight = static_cast<int>(v.get("height").asInt());
    o.numFrames = static_cast<int>(v.get("numFrames").asInt());
    return o;
}

ImageSheet::ImageSheet(std::string path, BitmapPtr bitmap, SheetOptions o)
    : path_(std::move(path)), bitmap_(std::move(bitmap)), frames_(std::move(o.frames)) {
    int imgW = bitmap_ ? bitmap_->width() : 0, imgH = bitmap_ ? bitmap_->height() : 0;
    contentW_ = o.sheetContentWidth > 0 ? o.sheetContentWidth : imgW;
    contentH_ = o.sheetContentHeight > 0 ? o.sheetContentHeight : imgH;
    // Frames are given in content units and the scale leads to real pixels: a 1024-pixel image
    // declared 512 wide has a scale of 2. Without a bitmap the scale keeps its default.
    if (contentW_ > 0 && imgW > 0) scaleX_ = static_cast<double>(imgW) / contentW_;
    if (contentH_ > 0 && imgH > 0) scaleY_ = static_cast<double>(imgH) / contentH_;
    // Requiring a row to hold at least one frame keeps perRow above zero for the division and
    // remainder below.
    if (frames_.empty() && o.frameWidth > 0 && o.frameHeight > 0 && contentW_ >= o.frameWidth) {
        int perRow = contentW_ / o.frameWidth;
        for (int i = 0; i < o.numFrames; ++i) {
            SheetFrame f;
            // Frames run left to right, then down: with 100 by 100 frames in a width of 300, i = 4
            // lands at x = 100, y = 100 and is frame 5 to callers.
            f.x = (i % perRow) * o.frameWidth;
            f.y = (i / perRow) * o.frameHeight;
            f.width = o.frameWidth;
            f.height = o.frameHeight;
            frames_.push_back(f);
        }
    }
}

// Indexes start at 1, and anything outside the range gives null. The pointer leads into the
// sheet's own list, so it is good only while the sheet lives.
const SheetFrame* ImageSheet::frame(int index) const {
    if (index < 1 || index > frameCount()) return nullptr;
    return &frames_[index - 1];
}

// The sheet is made even when its picture fails to load; its bitmap is then null, which hasPixels
// tests for.
SheetPtr newImageSheet(const std::string& file, BaseDir base, const SheetOptions& options) {
    std::string path = resolve(file, base);
    return std::make_shared<ImageSheet>(path, loadBitmap(path), options);
}

// --- image objects ---

ImageObject::ImageObject() : ImageObject(Kind::Image) {}

ImageObject::ImageObject(Kind k) : DisplayObject(k) {
    fill.kind = Paint::Kind::Image;
    // White is the neutral tint: tinted() answers the original surface for it.
    fill.color = {1, 1, 1, 1};
}

bool ImageObject::hasPixels() const {
    if (sheet_) return sheet_->bitmap() && sheet_->frame(frame_);
    return bitmap_ != nullptr;
}

// The picture's source is recorded both in the object and in its fill, so the two must change
// together. Clearing the sheet matters because hasPixels looks at it first.
void ImageObject::setBitmap(BitmapPtr bmp, const std::string& path) {
    bitmap_ = std::move(bmp);
    path_ = path;
    sheet_.reset();
    frame_ = 0;
    fill.kind = Paint::Kind::Image;
    fill.file = path;
}

void ImageObject::setSheetFrame(SheetPtr sheet, int frame) {
    sheet_ = std::move(sheet);
    frame_ = frame;
    // An object shows either a bitmap or a sheet frame, so the old bitmap is released here.
    bitmap_.reset();
    path_ = sheet_ ? sheet_->path() : "";
    fill.kind = Paint::Kind::SheetFrame;
    fill.sheet = sheet_;
    fill.frame = frame;
}

std::shared_ptr<ImageObject> newImageRect(const GroupPtr& parent, const std::string& file, BaseDir base, double w,
                                          double h) {
    std::string path = resolve(file, base);
    auto img = std::make_shared<ImageObject>();
    img->setBitmap(loadBitmap(path), path);
    img->setWidth(w);
    img->setHeight(h);
    return place(parent, img);
}

// The object takes the bitmap's pixel size. When loading fails it is still placed, with its
// initial size and no pixels.
std::shared_ptr<ImageObject> newImage(const GroupPtr& parent, const std::string& file, BaseDir base) {
    std::string path = resolve(file, base);
    auto bmp = loadBitmap(path);
    auto img = std::make_shared<ImageObject>();
    img->setBitmap(bmp, path);
    if (bmp) {
        img->setWidth(bmp->width());
        img->setHeight(bmp->height());
    }
    return place(parent, img);
}

// The load comes first as a test, so a failure leaves the tree untouched; newImage then usually
// finds the same bitmap in the cache.
std::shared_ptr<ImageObject> tryNewImage(const GroupPtr& parent, const std::string& file, BaseDir base) {
    if (!loadBitmap(resolve(file, base))) return nullptr;
    return newImage(parent, file, base);
}

std::shared_ptr<ImageObject> tryNewImageRect(const GroupPtr& parent, const std::string& file, BaseDir base,
                                             double w, double h) {
    if (!loadBitmap(resolve(file, base))) return nullptr;
    return newImageRect(parent, file, base, w, h);
}

// Takes the frame's logical size. A missing frame gives 0 by 0 and is reported by the overload
// called here.
std::shared_ptr<ImageObject> newImageFromSheet(const GroupPtr& parent, const SheetPtr& sheet, int frameIndex) {
    const SheetFrame* f = sheet ? sheet->frame(frameIndex) : nullptr;
    return newImageFromSheet(parent, sheet, frameIndex, f ? f->logicalWidth() : 0, f ? f->logicalHeight() : 0);
}

std::shared_ptr<ImageObject> newImageFromSheet(const GroupPtr& parent, const SheetPtr& sheet, int frameIndex,
                                               double w, double h) {
    // The frame number is part of the reported key, so every bad frame of one sheet gets its own
    // single message.
    if (!sheet || !sheet->frame(frameIndex))
        reportOnce((sheet ? sheet->path() : std::string("(no sheet)")) + " #" + std::to_string(frameIndex),
                   "frame outside its sheet");
    auto img = std::make_shared<ImageObject>();
    img->setSheetFrame(sheet, frameIndex);
    img->setWidth(w);
    img->setHeight(h);
    return place(parent, img);
}

std::shared_ptr<ImageObject> newImageFromBitmap(const GroupPtr& parent, BitmapPtr bitmap, double w, double h) {
    auto img = std::make_shared<ImageObject>();
    img->setBitmap(std::move(bitmap));
    img->setWidth(w);
    img->setHeight(h);
    return place(parent, img);
}

// Only resolves the path; nothing is loaded, so a missing file does not show at this point.
Paint imagePaint(const std::string& file, BaseDir base) {
    Paint p;
    p.kind = Paint::Kind::Image;
    p.color = {1, 1, 1, 1};
    p.file = resolve(file, base);
    return p;
}

// The paint shares ownership of the sheet, which therefore lives at least as long as the paint
// does. The frame number is stored unchecked.
Paint sheetPaint(const SheetPtr& sheet, int frame) {
    Paint p;
    p.kind = Paint::Kind::SheetFrame;
    p.color = {1, 1, 1, 1};
    p.sheet = sheet;
    p.frame = frame;
    return p;
}

Paint gradientPaint(const Color& from, const Color& to, const std::string& direction) {
    Paint p;
    p.kind = Paint::Kind::Gradient;
    p.color = from;
    p.color2 = to;
    p.direction = direction;
    return p;
}

// Stores the resolved path alone; the mask picture is not read here.
void setMask(DisplayObject& obj, const std::string& file, BaseDir base) { obj.maskFile = resolve(file, base); }

}  // namespace engine::display
