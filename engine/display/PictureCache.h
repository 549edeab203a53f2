#pragma once
// One byte budget for every picture kept in memory: decoded files and the
// pixels drawing makes from them (scaled copies, tinted regions, effect
// results) are dropped least recently used first, so memory stays bounded
// however many pictures pass over the screen.
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include <cairo.h>

namespace engine::display {

class Bitmap;

// The budget of the whole app: with the start-up's own memory it keeps the
// process near 100 MB.
inline constexpr size_t kPictureBudgetBytes = 48u << 20;

class PictureCache {
public:
    PictureCache() = default;
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // The kept value of a key, now the most recently used; null when absent.
    std::shared_ptr<const void> find(const std::string& key);
    // Keeps value under key, counted as bytes, then drops the least recently
    // used entries while over the budget. A value above a quarter of the budget
    // is not kept (its user holds it while drawing it), so one huge picture
    // does not push out every other.
    void put(const std::string& key, std::shared_ptr<const void> value, size_t bytes);
    void erase(const std::string& key);

    // Pixel surfaces, owned by the cache once put.
    std::shared_ptr<cairo_surface_t> findSurface(const std::string& key) {
        return std::static_pointer_cast<cairo_surface_t>(std::const_pointer_cast<void>(find(key)));
    }
    std::shared_ptr<cairo_surface_t> putSurface(const std::string& key, cairo_surface_t* surface);

    size_t bytes() const { return bytes_; }
    size_t size() const { return lru_.size(); }
    size_t budget() const { return budget_; }
    void setBudget(size_t bytes);  // tests and benchmarks

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const void> value;
        size_t bytes;
    };
    static constexpr size_t kLargestShare = 4;
    void trim();
    size_t budget_ = kPictureBudgetBytes;
    size_t bytes_ = 0;
    std::list<Entry> lru_;
    std::unordered_map<std::string, std::list<Entry>::iterator> index_;
};

// The cache of the current runtime.
PictureCache& pictureCache();

// A number no other surface of this process has had: a cache key that cannot
// be reused by a new surface at a freed one's address.
uint64_t surfaceId(cairo_surface_t* surface);

// A picture file's size in pixels and a number that changes whenever the file
// is decoded anew (it changed on disk): what names its pixels in the cache.
// Decodes the file only when it was not decoded before; nullopt for a missing
// or undecodable file.
struct PictureStamp {
    int width = 0, height = 0;
    uint64_t version = 0;
};
std::optional<PictureStamp> pictureStamp(const std::string& absolutePath);

// The decoded pixels of a picture file when they are at hand (kept or held),
// without decoding; null otherwise.
std::shared_ptr<const Bitmap> keptBitmap(const std::string& absolutePath);

// How long a drawn frame may spend making new picture pixels (decoding a
// file, scaling it, working out an effect over it) before the pictures still
// missing wait for the next frame, their placeholders drawn meanwhile. At
// least one is made each frame. 0, the default, waits for nothing: a
// screenshot shows every picture. The window sets a budget.
void setPictureWorkPerFrame(double ms);
// Whether the last frame drawn left pictures for later: a window draws again.
bool picturesDeferred();

// The bytes of an image surface's pixels.
size_t surfaceBytes(cairo_surface_t* surface);

}  // namespace engine::display
