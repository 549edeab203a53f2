#pragma once
// Images decoded with stb_image (PNG, JPEG, BMP) into premultiplied Cairo
// surfaces, image sheets with their frames, and image objects.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <cairo.h>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/system/Paths.h"

namespace engine::display {

using engine::system::BaseDir;

// Decoded pixels: a Cairo ARGB32 (premultiplied) image surface that it owns.
class Bitmap {
public:
    Bitmap(int w, int h);  // transparent; 0 x 0 when cairo refuses the size
    ~Bitmap();
    Bitmap(const Bitmap&) = delete;
    Bitmap& operator=(const Bitmap&) = delete;
    // From straight (not premultiplied) RGBA bytes, 4 per pixel, rows packed;
    // nullptr when cairo cannot make a surface of that size.
    static std::shared_ptr<Bitmap> fromRgba(const unsigned char* rgba, int w, int h);
    // Takes over an ARGB32 image surface.
    static std::shared_ptr<Bitmap> adopt(cairo_surface_t* surface);

    int width() const { return w_; }
    int height() const { return h_; }
    cairo_surface_t* surface() const { return surface_; }
    // The pixels with each channel multiplied by (r, g, b); cached for a few colours.
    cairo_surface_t* tinted(double r, double g, double b) const;

private:
    int w_, h_;
    cairo_surface_t* surface_;
    mutable std::map<uint32_t, cairo_surface_t*> tints_;
};
using BitmapPtr = std::shared_ptr<const Bitmap>;

// The largest picture decoded, in pixels in all and on a side (the side is
// cairo's own bound). A bigger file is treated as one that cannot be decoded.
inline constexpr long long maxImagePixels = 4096LL * 4096;
inline constexpr int maxImageSide = 32767;

// Decodes an image file once per path (again when the file changes); nullptr for
// a missing, undecodable or too large file, which is reported once on stderr.
BitmapPtr loadBitmap(const std::string& absolutePath);
// Whether the file exists and decodes as an image.
bool imageExists(const std::string& name, BaseDir base = BaseDir::Resource);

// One frame of a sheet in the sheet's content pixels. A trimmed frame keeps only
// its visible part: the stored rectangle lies at (sourceX, sourceY) inside a
// logical frame of sourceWidth x sourceHeight.
struct SheetFrame {
    int x = 0, y = 0, width = 0, height = 0;
    bool trimmed = false;
    int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
    int logicalWidth() const { return trimmed ? sourceWidth : width; }
    int logicalHeight() const { return trimmed ? sourceHeight : height; }
};

struct SheetOptions {
    std::vector<SheetFrame> frames;
    // Size of the sheet the frame rectangles refer to; 0 = the image's own size.
    int sheetContentWidth = 0, sheetContentHeight = 0;
    // Frames of one size, row by row (used when `frames` is empty).
    int frameWidth = 0, frameHeight = 0, numFrames = 0;
    // From a table {frames = [{x, y, width, height[, sourceX, sourceY, sourceWidth,
    // sourceHeight]}], sheetContentWidth, sheetContentHeight} or {width, height, numFrames}.
    static SheetOptions fromValue(const Value& v);
};

class ImageSheet {
public:
    ImageSheet(std::string path, BitmapPtr bitmap, SheetOptions options);
    const std::string& path() const { return path_; }
    const BitmapPtr& bitmap() const { return bitmap_; }  // null when the image is missing
    int frameCount() const { return static_cast<int>(frames_.size()); }
    const SheetFrame* frame(int index) const;  // 1-based; nullptr outside
    // Image pixels per sheet content pixel.
    double pixelScaleX() const { return scaleX_; }
    double pixelScaleY() const { return scaleY_; }
    int sheetContentWidth() const { return contentW_; }
    int sheetContentHeight() const { return contentH_; }

private:
    std::string path_;
    BitmapPtr bitmap_;
    std::vector<SheetFrame> frames_;
    int contentW_ = 0, contentH_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
};
using SheetPtr = std::shared_ptr<ImageSheet>;

// A sheet from an image file in a base directory; made even when the image is
// missing (its frames then draw nothing).
SheetPtr newImageSheet(const std::string& file, BaseDir base, const SheetOptions& options);
inline SheetPtr newImageSheet(const std::string& file, const SheetOptions& options) {
    return newImageSheet(file, BaseDir::Resource, options);
}

// A picture: a whole image file, a frame of a sheet, or captured pixels, drawn
// stretched over its box and tinted by its fill colour (setFillColor).
class ImageObject : public DisplayObject {
public:
    ImageObject();
    // Whether there is anything to draw (false for a missing image).
    bool hasPixels() const;
    const BitmapPtr& bitmap() const { return bitmap_; }
    const std::string& path() const { return path_; }
    const SheetPtr& sheet() const { return sheet_; }
    int frame() const { return frame_; }

    void setBitmap(BitmapPtr bmp, const std::string& path = "");
    void setSheetFrame(SheetPtr sheet, int frame);  // keeps the current size

protected:
    explicit ImageObject(Kind k);
    BitmapPtr bitmap_;
    std::string path_;
    SheetPtr sheet_;
    int frame_ = 0;
};

// Image objects. The plain factories always make an object (a missing file draws
// nothing, so callers go on); the try- forms answer nullptr for a missing or
// undecodable file, as the original engine does.
std::shared_ptr<ImageObject> newImage(const GroupPtr& parent, const std::string& file,
                                      BaseDir base = BaseDir::Resource);
std::shared_ptr<ImageObject> newImageRect(const GroupPtr& parent, const std::string& file, BaseDir base, double w,
                                          double h);
std::shared_ptr<ImageObject> tryNewImage(const GroupPtr& parent, const std::string& file,
                                         BaseDir base = BaseDir::Resource);
std::shared_ptr<ImageObject> tryNewImageRect(const GroupPtr& parent, const std::string& file, BaseDir base,
                                             double w, double h);
// A sheet frame at its logical size, or at w x h. A frame outside the sheet gives
// an empty object (reported once).
std::shared_ptr<ImageObject> newImageFromSheet(const GroupPtr& parent, const SheetPtr& sheet, int frameIndex);
std::shared_ptr<ImageObject> newImageFromSheet(const GroupPtr& parent, const SheetPtr& sheet, int frameIndex,
                                               double w, double h);
// An image object over pixels already in memory (captures), w x h content units.
std::shared_ptr<ImageObject> newImageFromBitmap(const GroupPtr& parent, BitmapPtr bitmap, double w, double h);

// Fills of shapes.
Paint imagePaint(const std::string& file, BaseDir base = BaseDir::Resource);
Paint sheetPaint(const SheetPtr& sheet, int frame);
Paint gradientPaint(const Color& from, const Color& to, const std::string& direction = "down");

// Sets a mask image on an object (white shows, black hides, outside hidden).
void setMask(DisplayObject& obj, const std::string& file, BaseDir base = BaseDir::Resource);

}  // namespace engine::display
