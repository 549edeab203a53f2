#pragma once
// Captures of objects and of the screen into new images, and saving an object's
// pixels as a PNG or JPEG file.
#include <optional>
#include <string>

#include "engine/display/Image.h"

namespace engine::display {

struct CaptureOptions {
    bool isFullResolution = true;      // device pixels (else one pixel per content unit)
    bool captureOffscreenArea = true;  // false: only what lies on the screen
    std::optional<Color> backgroundColor;  // transparent when absent
};

// Pixels of an object as drawn at its place on the stage (its own alpha and
// transform included, its ancestors' transforms too); bounds receives the
// content rectangle covered. nullptr when the object covers nothing.
BitmapPtr renderPixels(const DisplayObject& obj, const CaptureOptions& options, Rect* bounds = nullptr);
// Pixels of the whole stage within a content rectangle.
BitmapPtr renderStagePixels(const Rect& contentRect, const CaptureOptions& options);

// A new image object of the object's pixels, placed over the object's bounds in
// the default layer (or parent); nullptr when the object covers nothing.
std::shared_ptr<ImageObject> capture(const DisplayObject& obj, const CaptureOptions& options = {},
                                     const GroupPtr& parent = nullptr);
// The stage within a content rectangle, or the whole visible screen.
std::shared_ptr<ImageObject> captureBounds(const Rect& contentRect, const CaptureOptions& options = {},
                                           const GroupPtr& parent = nullptr);
std::shared_ptr<ImageObject> captureScreen(const CaptureOptions& options = {}, const GroupPtr& parent = nullptr);

struct SaveOptions {
    std::string filename;  // ".jpg"/".jpeg" writes JPEG, anything else PNG
    BaseDir baseDir = BaseDir::Documents;
    double jpegQuality = 0.9;  // 0 to 1
    bool isFullResolution = false;
    bool captureOffscreenArea = false;
    std::optional<Color> backgroundColor;  // JPEG without one: black
};

// Writes the object's pixels into the file (atomically: a temporary file renamed);
// false when nothing could be drawn or written.
bool save(const DisplayObject& obj, const SaveOptions& options);
// Writes pixels as JPEG for a ".jpg"/".jpeg" path, else as PNG.
bool writeImageFile(const Bitmap& bmp, const std::string& path, double jpegQuality = 0.9,
                    std::optional<Color> background = std::nullopt);

}  // namespace engine::display
