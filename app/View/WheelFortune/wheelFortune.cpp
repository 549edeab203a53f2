/*
 * Runs a weighted prize wheel. Each added item takes the next stretch of whole numbers as its
 * share and hangs its texts in the turning group at its sector's angle. A spin draws a number,
 * finds its item, and chains timed turns that bring that item to the top, then calls the listener
 * and lights the sector. Items must be added before a spin, and a swipe only dispatches an event
 * that the owner answers. The drawn item is kept as a pointer into the item list, and its index,
 * counted from 1, also finds its lit subtext group.
 */
#include "View/WheelFortune/wheelFortune.h"

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Random.h"
#include "engine/display/Transition.h"

namespace View::WheelFortune {

namespace display = engine::display;
namespace transition = engine::display::transition;
namespace physics = engine::physics;

// Construction has two stages because create uses shared_from_this, which works only once a
// shared_ptr owns the object. The count is checked first since it divides the circle: 8 items give
// sectors of 45 degrees.
std::shared_ptr<wheelFortune> wheelFortune::init(Listener listener, const Options& options) {
    if (options.countItems <= 0) throw engine::Error("wheelFortune: options.countItems is required");
    auto w = std::make_shared<wheelFortune>();
    w->listener = std::move(listener);
    w->options = options;
    w->sector_ = 360.0 / options.countItems;
    w->create();
    std::weak_ptr<wheelFortune> weak = w;
    w->addEventListener("finalize", [weak](const engine::Value&) {
        if (auto self = weak.lock()) self->finalize();
        return false;
    });
    return w;
}

std::string wheelFortune::tag() const { return kTransitionTag; }

// Uses a sheet frame only when both sheet and info are set, otherwise name is an image file. A w
// of 0 or less means natural size, and h is then ignored.
std::shared_ptr<display::ImageObject> wheelFortune::picture(const display::GroupPtr& parent, const std::string& name,
                                                            double w, double h) {
    if (options.sheet && options.info) {
        const int frame = options.info->getFrameIndex(name).value_or(1);
        if (w > 0) return display::newImageFromSheet(parent, options.sheet, frame, w, h);
        return display::newImageFromSheet(parent, options.sheet, frame);
    }
    if (w > 0) return display::newImageRect(parent, name, display::BaseDir::Resource, w, h);
    return display::newImage(parent, name);
}

void wheelFortune::create() {
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    wheel = display::newGroup(self);
    wheel->fields["self"] = true;  // the turning group belongs to this widget
    wheelImage = picture(wheel, options.imageWheel, options.size, options.size);
    wheelImage->rotation = sector_ / 2;  // sector borders fall between the texts
    center = picture(self, options.imageWheelCenter, 0, 0);
    center->xScale = options.centerScaleX;
    center->yScale = options.centerScaleY;
    center->y = -10;
    if (options.fingerTwist) {
        physics::BodyOptions bo;
        bo.type = "dynamic";
        bo.radius = options.size / 2;
        bo.density = 0.1;
        // The body is optional: without started physics the swipe still works, and body stays null
        // and is tested before use.
        if (physics::isStarted()) {
            body = physics::addBody(wheel, bo);
            body->angularDamping = 0.1;
        }
        swipeArmed_ = true;
        std::weak_ptr<wheelFortune> weak = std::static_pointer_cast<wheelFortune>(shared_from_this());
        wheel->addTouchListener([weak](const display::TouchEvent& e) {
            auto w = weak.lock();
            return w ? w->onWheelTouch(e) : false;
        });
    }
}

// After disarming it returns false, so the wheel no longer claims touches.
bool wheelFortune::onWheelTouch(const display::TouchEvent& e) {
    if (!swipeArmed_) return false;
    // Only a downward drag counts, longer than a quarter of the wheel's height: over 77.5 for a
    // height of 310.
    if (e.phase == "moved" && e.x > wheel->contentWidth() / 2 && e.y - e.yStart > wheel->contentHeight() / 4) {
        if (body) body->setFixedRotation(true);  // physics never turns the wheel
        // Disarmed before the dispatch, so later moves of the same drag send nothing. Only create
        // arms it, so a widget sends at most one twist event.
        swipeArmed_ = false;
        dispatchEvent("twist", engine::Value::object({{"name", "twist"}, {"phase", "ended"}}));
    }
    return true;
}

// Ranges are inclusive and follow on from each other: weights 3, 0 and 2 give 1..3, 4..3 and 4..5.
// A negative weight counts as 0, and such an empty range can never be drawn though its texts still
// show.
void wheelFortune::addTextItem(const std::string& text, const std::string& subtext, const ItemParams& p) {
    Item item;
    item.textObject = text;
    item.subtextObject = subtext;
    item.tag = p.tag;
    item.value = p.value;
    const int64_t before = sumWeight.value_or(0);
    const int64_t weight = std::max<int64_t>(0, p.weight);
    item.startRangeWeight = before + 1;
    item.endRangeWeight = before + weight;
    item.index = static_cast<int>(items.size()) + 1;
    // The middle of the item's sector: with 45 degree sectors item 1 sits at 22.5 and item 2 at
    // 67.5.
    const double angle = (item.index - 1) * sector_ + sector_ / 2;

    auto makeText = [&](const std::string& s, const display::Color& c, double alpha) {
        display::TextOptions o;
        o.text = s;
        o.font = options.font;
        o.fontSize = options.textSize;
        o.align = "center";
        auto t = display::newText(wheel, o);
        t->setFillColor(c);
        t->alpha = alpha;
        // Anchored at the wheel centre, offsetYText below the text's top edge.
        t->anchorY = t->height() > 0 ? options.offsetYText / t->height() : 0;
        t->rotation = angle;
        return t;
    };
    // The subtext gets its own group so that the group can turn it about the wheel's centre while
    // the text keeps a separate rotation of its own.
    auto makeSub = [&](const std::string& s, const display::Color& c, double alpha) {
        auto g = display::newGroup(wheel);
        display::TextOptions o;
        o.text = s;
        o.font = options.font;
        o.fontSize = options.subtextSize;
        o.align = "center";
        auto t = display::newText(g, o);
        t->setFillColor(c);
        if (options.subtextRotation) t->rotation = *options.subtextRotation;
        t->y = -options.offsetYSubtext;  // the group's middle offsetYSubtext from the centre
        g->rotation = angle;
        g->alpha = alpha;
        return std::pair{g, t};
    };
    item.text = makeText(text, p.color, 1);
    auto [subGroup, sub] = makeSub(subtext, p.color, 1);
    item.subtext = sub;
    // The lit copies lie exactly over the plain texts, invisible until selectSector fades them in.
    item.winTextObject = makeText(text, p.color_over, 0);
    auto [winSubGroup, winSub] = makeSub(subtext, p.color_over, 0);
    (void)subGroup;
    // The lit subtext fades as a whole with its group.
    item.winSubtextObject = winSub;
    winSub->fields["group"] = true;
    // Pushed once per item in the same order as items, so index - 1 is valid in both lists.
    winSubGroups_.push_back(winSubGroup);
    // The drawn record stays valid when the list grows.
    const int drawn = selectedIndex ? selectedIndex->index : 0;
    // push_back may move the storage and leave selectedIndex dangling, so it is found again by
    // index; 0 stands for nothing drawn.
    items.push_back(std::move(item));
    if (drawn) selectedIndex = &items[static_cast<size_t>(drawn - 1)];
    sumWeight = before + weight;
}

// The pointer leads into items and holds only until the next addTextItem.
const wheelFortune::Item* wheelFortune::itemForDraw(int64_t r) const {
    for (const auto& it : items)
        if (it.startRangeWeight <= r && r <= it.endRangeWeight) return &it;
    return nullptr;
}

void wheelFortune::turn(double to, double ms, const std::string& easing, std::function<void()> then) {
    auto p = transition::params({{"rotation", to}}, ms, easing);
    p.tag = tag();
    p.onComplete = [then](const display::Ptr&) {
        if (then) then();
    };
    transition::to(wheel, p);
}

void wheelFortune::twist() {
    // Nothing to draw from: no spin, no listener.
    if (items.empty() || sumWeight.value_or(0) <= 0) return;
    swipeArmed_ = false;
    // A running turn is stopped and the angle reset, because the landing angle is worked out from
    // a whole number of turns.
    transition::cancel(wheel);
    wheel->rotation = 0;
    auto& rnd = engine::data::defaultRandom();
    rnd.seed(static_cast<uint64_t>(engine::runtime().epochSeconds()));
    const int64_t r = rnd.random(1, *sumWeight);
    selectedIndex = itemForDraw(r);
    if (!selectedIndex) return;
    const double index = selectedIndex->index;
    std::weak_ptr<wheelFortune> weak = std::static_pointer_cast<wheelFortune>(shared_from_this());
    auto main = [weak, index] {
        auto w = weak.lock();
        if (!w) return;
        const double from = w->wheel->rotation;
        // Five turns less the item's own angle, which is index * sector_ - sector_ / 2. For item 3
        // and 45 degree sectors the text is at 112.5 and the wheel goes to 1687.5; together that
        // is 1800, so the text ends upright at the top.
        w->turn(from + 1800 - index * w->sector_ + w->sector_ / 2, 2700, "linear", [weak] {
            auto w2 = weak.lock();
            if (!w2) return;
            // One more full turn, slowing down, leaves the landing angle unchanged.
            w2->turn(w2->wheel->rotation + 360, 3500, "outCubic", [weak] {
                auto w3 = weak.lock();
                if (!w3 || !w3->selectedIndex) return;
                // The listener runs before the sector lights up and gets a reference into items,
                // so it should copy whatever it keeps.
                if (w3->listener) w3->listener(*w3->selectedIndex);
                w3->selectSector();
            });
        });
    };
    // A swiped wheel starts at full speed and takes 6200 ms; otherwise a winding-up turn of 360
    // degrees comes first, making 7900 ms.
    if (options.fingerTwist) main();
    else turn(360, 1700, "inBack", main);
}

void wheelFortune::pulse(const display::Ptr& obj) {
    auto p = transition::params({{"alpha", 0.5}}, 1500, "continuousLoop");
    p.iterations = 0;
    p.tag = tag();
    transition::to(obj, p);
}

void wheelFortune::selectSector() {
    // selectedSector is not cleared when the light is taken, so a widget lights a sector only
    // once.
    if (!selectedIndex || selectedSector) return;
    auto self = std::static_pointer_cast<display::Group>(shared_from_this());
    selectedSector = picture(self, options.imageWinSector, 0, 0);
    selectedSector->alpha = 0;
    selectedSector->anchorX = 0.5;
    selectedSector->anchorY = 1;
    selectedSector->xScale = selectedSector->yScale = options.winSectorScale;
    selectedSector->x = options.winSectorOffsetX;
    selectedSector->y = options.winSectorOffsetY;
    selectedSector->toBack();
    // The wheel picture leaves the turning group, upright, under the light.
    insert(1, wheelImage);
    // Upright borders fall where they stood: for item 3 of 8 the wheel rests at 247.5 and the
    // picture adds 22.5, giving 270, a whole number of 45 degree sectors.
    wheelImage->rotation = 0;

    const Item& item = *selectedIndex;
    display::Ptr litText = item.winTextObject;
    display::Ptr litSub = winSubGroups_.at(static_cast<size_t>(item.index - 1));
    for (const auto& obj : {litText, litSub}) {
        auto p = transition::params({{"alpha", 1}});
        p.tag = tag();
        transition::to(obj, p);
    }
    std::weak_ptr<wheelFortune> weak = std::static_pointer_cast<wheelFortune>(shared_from_this());
    auto p = transition::params({{"alpha", 1}});
    p.tag = tag();
    // Pulsing and the touch listener start only when the light has fully faded in, so it can't be
    // picked up earlier.
    p.onComplete = [weak, litText, litSub](const display::Ptr&) {
        auto w = weak.lock();
        if (!w || !w->selectedSector) return;
        w->pulse(w->selectedSector);
        w->pulse(litText);
        w->pulse(litSub);
        w->selectedSector->addTouchListener([weak](const display::TouchEvent& e) {
            auto w2 = weak.lock();
            if (!w2) return false;
            if (e.phase == "ended" && w2->selectedSector) {
                auto light = w2->selectedSector;
                light->removeSelf();
                w2->dispatchEvent("pickup", engine::Value::object({{"name", "pickup"}, {"phase", "ended"}}));
            }
            return true;
        });
    };
    transition::to(selectedSector, p);
}

// Serves both stop and the finalize event. Each turn is started from the completion of the one
// before, so the wheel's transition is the one to cancel during a spin.
void wheelFortune::finalize() {
    if (wheel) transition::cancel(wheel);
    if (selectedIndex) {
        transition::cancel(selectedIndex->winTextObject);
        transition::cancel(winSubGroups_.at(static_cast<size_t>(selectedIndex->index - 1)));
    }
}

}  // namespace View::WheelFortune
