/*
 * Stacks pictures in one group and moves them with endless transitions. init inserts them back to
 * front, with the caller's picture above the rays and below the bright spot, and leaves the group
 * at alpha 0. show raises the alpha and starts the motion; scale, turn and alpha run side by side
 * on one object because they change different properties.
 */
#include "Libs/Rays/rays.h"

#include "engine/display/Screen.h"
#include "engine/display/Transition.h"

namespace d = engine::display;
namespace tr = engine::display::transition;

namespace rays {

namespace {

std::shared_ptr<d::ImageObject> layer(const d::GroupPtr& g, const char* file, double alpha, double scale) {
    auto img = d::newImage(g, file);
    img->x = img->y = 0;
    img->alpha = alpha;
    img->xScale = img->yScale = scale;
    return img;
}

// An endless out-and-back pulse of the given properties.
void pulse(const d::Ptr& obj, std::map<std::string, double> to, double ms) {
    auto p = tr::params(std::move(to), ms, "continuousLoop");
    p.iterations = 0;
    tr::to(obj, p);
}

// Grows from 0.01 to the object's scale, then pulses its scale by factor.
void growThenPulse(const d::Ptr& obj, double factor) {
    // Read before it is overwritten below. rays1 has scale 1.5: it grows from 0.01 to 1.5 in 500
    // ms, then swings between 1.5 and 1.5 * 0.7 = 1.05.
    double s = obj->xScale;
    obj->xScale = obj->yScale = 0.01;
    auto grow = tr::params({{"xScale", s}, {"yScale", s}}, 500);
    grow.onComplete = [s, factor](const d::Ptr& o) { pulse(o, {{"xScale", s * factor}, {"yScale", s * factor}}, 4000); };
    tr::to(obj, grow);
}

void turn(const d::Ptr& obj, double ms) {
    // A full circle ends on the angle it began with, so the repeats join without a jump.
    auto p = tr::params({{"rotation", obj->rotation + 360}}, ms);
    p.iterations = 0;
    tr::to(obj, p);
}

}  // namespace

std::shared_ptr<Backdrop> init(const d::Ptr& item, const Options& o) {
    auto b = std::make_shared<Backdrop>();
    b->group = d::newGroup();
    b->sacredness = layer(b->group, kSacredness, o.backFlashAlpha.value_or(1), 1.5);
    d::Color dark = o.colorSacred.value_or(d::Color{1, 1, 1, 0});
    b->sacredness->effect = d::Effect{
        "filter.duotone", engine::Value::object({{"darkColor", engine::Value::array({dark.r, dark.g, dark.b, dark.a})},
                                                 {"lightColor", engine::Value::array({1, 1, 1, 0.1})}})};
    b->rays1 = layer(b->group, kRays, 0.15, 1.5);
    b->rays2 = layer(b->group, kRays, 0.15, 1.4);
    if (item) {
        b->group->insert(item);
        item->x = item->y = 0;
        b->item = item;
    }
    b->hotspot = layer(b->group, kHotspot, 0.1, 1);
    b->group->x = d::screen().contentCenterX();
    b->group->y = d::screen().contentCenterY();
    b->group->xScale = b->group->yScale = 0.44;
    b->group->alpha = 0;
    return b;
}

void Backdrop::show() {
    if (!group || group->isRemoved()) return;
    group->alpha = 1;
    if (item) {
        auto grow = tr::params({{"xScale", 0.01}, {"yScale", 0.01}}, 3000, "outBack");
        grow.delay = 500;
        // from runs towards the scale the picture has now, so the caller's own scale is where it
        // ends.
        tr::from(item, grow);
    }
    growThenPulse(rays1, 0.7);
    turn(rays1, 60000);
    // Alpha swings from 0.15 to 0.3 here, and from 0.15 to 0.225 for rays2.
    pulse(rays1, {{"alpha", rays1->alpha * 2}}, 2000);
    growThenPulse(rays2, 0.7);
    turn(rays2, 100000);
    pulse(rays2, {{"alpha", rays2->alpha * 1.5}}, 3000);
    growThenPulse(sacredness, 1.3);
    pulse(sacredness, {{"alpha", sacredness->alpha * 0.8}}, 2500);
}

}  // namespace rays
