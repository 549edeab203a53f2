#include "engine/display/PictureCache.h"

#include "engine/core/Runtime.h"

namespace engine::display {

std::shared_ptr<const void> PictureCache::find(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return nullptr;
    lru_.splice(lru_.begin(), lru_, it->second);
    return it->second->value;
}

void PictureCache::put(const std::string& key, std::shared_ptr<const void> value, size_t bytes) {
    erase(key);
    // A picture that would push out a large part of everything else is used
    // and let go: keeping it would flush the copies made from the others, and
    // every frame would decode them all again.
    if (bytes > budget_ / kLargestShare) return;
    lru_.push_front({key, std::move(value), bytes});
    index_[key] = lru_.begin();
    bytes_ += bytes;
    trim();
}

void PictureCache::erase(const std::string& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return;
    bytes_ -= it->second->bytes;
    lru_.erase(it->second);
    index_.erase(it);
}

std::shared_ptr<cairo_surface_t> PictureCache::putSurface(const std::string& key, cairo_surface_t* surface) {
    std::shared_ptr<cairo_surface_t> held(surface, cairo_surface_destroy);
    put(key, held, surfaceBytes(surface));
    return held;
}

void PictureCache::setBudget(size_t bytes) {
    budget_ = bytes;
    trim();
}

void PictureCache::trim() {
    while (bytes_ > budget_ && lru_.size() > 1) {
        Entry& last = lru_.back();
        bytes_ -= last.bytes;
        index_.erase(last.key);
        lru_.pop_back();
    }
}

PictureCache& pictureCache() { return Runtime::get().service<PictureCache>(); }

uint64_t surfaceId(cairo_surface_t* surface) {
    static const cairo_user_data_key_t key{};
    static uint64_t next = 1;
    if (auto* id = static_cast<uint64_t*>(cairo_surface_get_user_data(surface, &key))) return *id;
    auto* id = new uint64_t(next++);
    if (cairo_surface_set_user_data(surface, &key, id, [](void* p) { delete static_cast<uint64_t*>(p); }) !=
        CAIRO_STATUS_SUCCESS) {
        delete id;
        return 0;  // an error surface: nothing is drawn from it
    }
    return *id;
}

size_t surfaceBytes(cairo_surface_t* surface) {
    if (!surface || cairo_surface_get_type(surface) != CAIRO_SURFACE_TYPE_IMAGE) return 0;
    return static_cast<size_t>(cairo_image_surface_get_stride(surface)) * cairo_image_surface_get_height(surface);
}

}  // namespace engine::display
