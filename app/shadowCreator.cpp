/*
 * Turns a snapshot of a display object into its shadow by tinting the captured bitmap black,
 * blurring it and placing it beneath the object. A per-runtime register maps object addresses to
 * shadow records, and its first use through reg() subscribes to system events. Suspending removes
 * the images but keeps the records; resuming starts a timer that captures the objects again and
 * restores the recorded offsets. The setters look up the same records and do nothing while an
 * image is absent.
 */
#include "shadowCreator.h"

#include <map>

#include "Model/Settings/ConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"

namespace d = engine::display;

namespace shadowCreator {

namespace {

// The weak pointer lets the register remember an object without keeping it alive.
struct Entry {
    d::WeakPtr object;
    Shadow shadow;
};

// Zero in rebuild means no timer is pending, and zero in listener means system events are not yet
// subscribed.
struct Register {
    std::map<const d::DisplayObject*, Entry> objects;
    engine::TimerId rebuild = 0;
    int listener = 0;
    std::function<bool()> switchFn;
};

void onSystem(const engine::SystemEvent& e);

Register& reg() {
    auto& r = engine::runtime().service<Register>();
    if (!r.listener) r.listener = engine::runtime().addSystemListener(onSystem);
    return r;
}

// The switch "shadows" of the configuration in memory: reloading would drop
// counters not yet saved. An absent switch means no shadows.
bool shadowsOn() {
    auto& r = engine::runtime().service<Register>();
    if (r.switchFn) return r.switchFn();
    return ConfigManager::getSettingsTable().get("shadows").asInt(0) == 1;
}

std::shared_ptr<d::ImageObject> makeShadow(const d::Ptr& obj, double blurSize, double blurSigma) {
    d::Group* parent = obj->parent();
    d::GroupPtr parentPtr = parent ? std::static_pointer_cast<d::Group>(parent->ptr()) : nullptr;
    auto tmp = d::newGroup(parentPtr);
    // The transparent pad widens the captured area so the blur has room to spread: a 100 by 40
    // object gets a 108 by 48 pad.
    auto pad = d::newRect(tmp, obj->x, obj->y, obj->contentWidth() + 8, obj->contentHeight() + 8);
    pad->anchorX = obj->anchorX;
    pad->anchorY = obj->anchorY;
    pad->setFillColor(0, 0, 0, 0);
    // Inserting moves the object out of its own parent for the capture, so it has to be put back
    // below before the temporary group is removed.
    tmp->insert(obj);
    d::CaptureOptions co;
    co.isFullResolution = true;
    d::Rect bounds;
    auto bmp = d::renderPixels(*tmp, co, &bounds);
    std::shared_ptr<d::ImageObject> img;
    if (bmp) {
        img = d::newImageFromBitmap(parentPtr, bmp, bounds.width(), bounds.height());
        img->setFillColor(0, 0, 0, 1);
        img->effect = d::Effect{"filter.blurGaussian",
                                engine::Value::object({{"horizontal", engine::Value::object({{"blurSize", blurSize}, {"sigma", blurSigma}})},
                                                       {"vertical", engine::Value::object({{"blurSize", blurSize}, {"sigma", blurSigma}})}})};
        img->anchorX = obj->anchorX;
        img->anchorY = obj->anchorY;
        img->x = obj->x + 1;
        img->y = obj->y + 1;
        img->alpha = 0.4;
    }
    if (parentPtr) {
        // The image goes in first, so the object inserted after it is drawn on top.
        if (img) parentPtr->insert(img);
        parentPtr->insert(obj);
    }
    tmp->removeSelf();
    return img;
}

void rebuildAll() {
    auto& r = reg();
    r.rebuild = 0;
    for (auto it = r.objects.begin(); it != r.objects.end();) {
        auto obj = it->second.object.lock();
        std::shared_ptr<d::ImageObject> img;
        try {
            if (obj && !obj->isRemoved() && shadowsOn()) img = makeShadow(obj, 15, 50);
        } catch (const std::exception&) {
            img.reset();
        }
        // An object that is gone, removed, switched off or failed to capture loses its record,
        // offsets included, and later resumes skip it.
        if (!img) {
            it = r.objects.erase(it);
            continue;
        }
        // The object goes to the back first and the image second, which leaves the image directly
        // beneath it.
        obj->toBack();
        it->second.shadow.image = img;
        // With the object at x 100 and a recorded offset of 3, the image lands at 104.
        img->x = obj->x + it->second.shadow.shadowOffsetX + 1;
        img->y = obj->y + it->second.shadow.shadowOffsetY + 1;
        img->toBack();
        ++it;
    }
}

void onSystem(const engine::SystemEvent& e) {
    auto& r = engine::runtime().service<Register>();
    if (e.type == "applicationSuspend") {
        if (r.rebuild) engine::runtime().cancelTimer(r.rebuild);
        r.rebuild = 0;
        for (auto& [k, en] : r.objects) {
            try {
                if (en.shadow.image) en.shadow.image->removeSelf();
            } catch (const std::exception&) {
            }
            en.shadow.image.reset();
        }
    } else if (e.type == "applicationResume") {
        // Cancelling the pending timer makes two quick resumes lead to one rebuild.
        if (r.rebuild) engine::runtime().cancelTimer(r.rebuild);
        r.rebuild = engine::runtime().performWithDelay(200, [](const engine::TimerEvent&) { rebuildAll(); });
    }
}

}  // namespace

std::shared_ptr<d::ImageObject> create(const d::Ptr& object, double blurSize, double blurSigma) {
    auto& r = reg();
    if (!object || !shadowsOn()) return nullptr;
    auto img = makeShadow(object, blurSize, blurSigma);
    // A repeated call reuses the record and its offsets. A null image is stored too, so the next
    // resume tries the capture again.
    auto& en = r.objects[object.get()];
    en.object = object;
    en.shadow.image = img;
    return img;
}

void setShadowSwitch(std::function<bool()> fn) { reg().switchFn = std::move(fn); }

Shadow* shadowOf(const d::DisplayObject* object) {
    auto& r = reg();
    auto it = r.objects.find(object);
    // The expiry test stops a new object at a reused address from inheriting an old record.
    if (it == r.objects.end() || it->second.object.expired()) return nullptr;
    return &it->second.shadow;
}

// Offsets count from the object's position at the time of the call and do not add up over calls.
void setShadowOffset(const d::Ptr& object, double dx, double dy) {
    Shadow* s = shadowOf(object.get());
    if (!s || !s->image) return;
    s->image->x = object->x + dx + 1;
    s->image->y = object->y + dy + 1;
    s->shadowOffsetX = dx;
    s->shadowOffsetY = dy;
}

void shadowToBack(const d::Ptr& object) {
    if (Shadow* s = shadowOf(object.get()); s && s->image) s->image->toBack();
}

void shadowToFront(const d::Ptr& object) {
    if (Shadow* s = shadowOf(object.get()); s && s->image) s->image->toFront();
}

void setShadowAlpha(const d::Ptr& object, double alpha) {
    if (Shadow* s = shadowOf(object.get()); s && s->image) s->image->alpha = alpha;
}

}  // namespace shadowCreator
