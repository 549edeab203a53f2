/*
 * Keeps the display tree: objects with a position, scale and rotation, groups that own their
 * children, and the stage at the top. A parent holds shared pointers to its children while a child
 * holds a plain pointer back, so insert and detach change both together. Local transforms are
 * multiplied up the parent chain to give content coordinates, which bounds and hit tests use.
 * Removal detaches an object first, then finalizes it and its descendants: hooks run, timers are
 * cancelled, the finalize event is sent and listeners are dropped.
 */
#include "engine/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

namespace engine::display {
namespace {

std::vector<std::function<void(DisplayObject*)>>& removalHooks() {
    static std::vector<std::function<void(DisplayObject*)>> hooks;
    return hooks;
}

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// The right-hand transform acts first: (A * B).apply(p) equals A.apply(B.apply(p)). A scale of 2
// times a move of 10 along x gives tx = 20.
Affine Affine::operator*(const Affine& o) const {
    return {a * o.a + c * o.b,           b * o.a + d * o.b,           a * o.c + c * o.d,
            b * o.c + d * o.d,           a * o.tx + c * o.ty + tx,    b * o.tx + d * o.ty + ty};
}

std::pair<double, double> Affine::apply(double x, double y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }

std::optional<Affine> Affine::inverse() const {
    double det = a * d - b * c;
    if (std::fabs(det) < 1e-12) return std::nullopt;
    Affine r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // Uses the inverted coefficients just set: for a scale of 2 and tx = 10, r.a is 0.5 and r.tx
    // is -5.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

DisplayObject::DisplayObject(Kind kind) : kind_(kind) {}
DisplayObject::~DisplayObject() = default;

void DisplayObject::addRemovalHook(std::function<void(DisplayObject*)> fn) { removalHooks().push_back(std::move(fn)); }

double DisplayObject::contentWidth() const { return width() * std::fabs(xScale); }
double DisplayObject::contentHeight() const { return height() * std::fabs(yScale); }

// Unscaled, with the anchor at the origin: width 100 spans -50 to 50 for anchorX 0.5 and 0 to 100
// for anchorX 0.
Rect DisplayObject::localBounds() const {
    double w = width(), h = height();
    return {-anchorX * w, -anchorY * h, (1 - anchorX) * w, (1 - anchorY) * h};
}

// Scale acts first, then rotation in degrees, then the move to (x, y). At 90 degrees the local x
// axis points along positive y.
Affine DisplayObject::localTransform() const {
    double rad = rotation * kPi / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    Affine t;
    t.a = cs * xScale;
    t.b = sn * xScale;
    t.c = -sn * yScale;
    t.d = cs * yScale;
    t.tx = x;
    t.ty = y;
    if (kind_ == Kind::Group) {
        auto* g = static_cast<const Group*>(this);
        if (g->anchorChildren) {
            Rect b = g->anchorRect();
            Affine shift;
            // Puts the anchor point of the children's box at the group's origin: a box from 20 to
            // 120 with anchorX 0.5 shifts by -70 and spans -50 to 50. Standing on the right of the
            // product, the shift is in unscaled child units and makes the anchor the pivot of
            // rotation and scale.
            shift.tx = -(b.xMin + anchorX * b.width());
            shift.ty = -(b.yMin + anchorY * b.height());
            t = t * shift;
        }
    }
    return t;
}

Affine DisplayObject::contentTransform() const {
    Affine t = localTransform();
    // Each step up puts the parent's transform on the left, so the outermost ancestor acts last.
    // The product is not cached, so a change anywhere above counts at the next call.
    for (const DisplayObject* p = parent_; p; p = p->parent_) t = p->localTransform() * t;
    return t;
}

std::pair<double, double> DisplayObject::localToContent(double lx, double ly) const {
    return contentTransform().apply(lx, ly);
}

std::pair<double, double> DisplayObject::contentToLocal(double cx, double cy) const {
    auto inv = contentTransform().inverse();
    if (!inv) return {0, 0};
    return inv->apply(cx, cy);
}

Rect DisplayObject::contentBounds() const {
    Rect lb = localBounds();
    Affine t = contentTransform();
    if (isGroup() && lb.empty() && lb.width() == 0 && lb.height() == 0) {
        auto [px, py] = t.apply(0, 0);
        return {px, py, px, py};
    }
    std::array<std::pair<double, double>, 4> corners = {
        t.apply(lb.xMin, lb.yMin), t.apply(lb.xMax, lb.yMin), t.apply(lb.xMin, lb.yMax), t.apply(lb.xMax, lb.yMax)};
    // All four corners are needed because rotation can make any of them the outermost: a 100 x 100
    // square at 45 degrees gets a box about 141 wide.
    Rect r{corners[0].first, corners[0].second, corners[0].first, corners[0].second};
    for (auto& [cx, cy] : corners) {
        r.xMin = std::min(r.xMin, cx);
        r.yMin = std::min(r.yMin, cy);
        r.xMax = std::max(r.xMax, cx);
        r.yMax = std::max(r.yMax, cy);
    }
    return r;
}

// The point is tested in local space, so a rotated object is hit within its turned rectangle, not
// within the larger contentBounds. An object scaled to 0 has no inverse and cannot be hit.
bool DisplayObject::hitTest(double cx, double cy) const {
    auto inv = contentTransform().inverse();
    if (!inv) return false;
    auto [lx, ly] = inv->apply(cx, cy);
    return localBounds().contains(lx, ly);
}

int DisplayObject::indexInParent() const {
    if (!parent_) return 0;
    const auto& ch = parent_->children_;
    for (size_t i = 0; i < ch.size(); ++i)
        if (ch[i].get() == this) return static_cast<int>(i) + 1;
    return 0;
}

void DisplayObject::toFront() {
    if (!parent_) return;
    // Holds the object alive between the erase, which may drop its last other reference, and the
    // push_back.
    auto self = shared_from_this();
    auto& ch = parent_->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), self), ch.end());
    ch.push_back(self);
}

void DisplayObject::toBack() {
    if (!parent_) return;
    auto self = shared_from_this();
    auto& ch = parent_->children_;
    ch.erase(std::remove(ch.begin(), ch.end(), self), ch.end());
    ch.insert(ch.begin(), self);
}

bool DisplayObject::onStage() const {
    const DisplayObject* p = this;
    while (p->parent_) p = p->parent_;
    // The service is checked first, so that stage() is called only when a Stage exists.
    return Runtime::get().hasService<Stage>() && p == stage().root.get();
}

void DisplayObject::finalizeTree() {
    if (removed_) return;
    // Set before anything is called, so a hook or listener that calls removeSelf on this object
    // again returns at once.
    removed_ = true;
    if (isGroup()) {
        // A copy, since a child's hooks or listeners may change children_ during the loop.
        // Children finish before their group does.
        auto kids = static_cast<Group*>(this)->children_;
        for (auto& k : kids) k->finalizeTree();
    }
    for (auto& hook : removalHooks()) hook(this);
    Runtime::get().cancelTimersOf(this);
    onRemoved();
    Value ev = Value::object({{"name", "finalize"}});
    dispatchEvent("finalize", ev);
    listeners_.clear();
}

void DisplayObject::removeSelf() {
    if (removed_) return;
    auto keep = shared_from_this();  // survive the detach below
    // Detaching first means that finalize listeners see the object without a parent and off the
    // stage.
    if (parent_) parent_->detach(this);
    finalizeTree();
}

void DisplayObject::setFillColor(double r, double g, double b, double a) {
    if (fill.kind == Paint::Kind::Image || fill.kind == Paint::Kind::SheetFrame) {
        fill.color = {r, g, b, a};  // tints the picture
        return;
    }
    fill = Paint::solid({r, g, b, a});
}

void DisplayObject::setStrokeColor(double r, double g, double b, double a) {
    stroke = Paint::solid({r, g, b, a});
    if (strokeWidth == 0) strokeWidth = 1;
}

// Listeners of all kinds share one list and one id counter, so removeListener needs only the id.
// Dispatch goes by which callable is filled: a listener added through addEventListener under the
// name "touch" is reached by dispatchEvent, not by dispatchTouch.
int DisplayObject::addTouchListener(TouchListener fn) {
    int id = nextListenerId_++;
    listeners_.push_back({id, "touch", std::move(fn), nullptr, nullptr});
    return id;
}

int DisplayObject::addTapListener(TapListener fn) {
    int id = nextListenerId_++;
    listeners_.push_back({id, "tap", nullptr, std::move(fn), nullptr});
    return id;
}

int DisplayObject::addEventListener(const std::string& name, EventListener fn) {
    int id = nextListenerId_++;
    listeners_.push_back({id, name, nullptr, nullptr, std::move(fn)});
    return id;
}

void DisplayObject::removeListener(int id) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [&](const Listener& l) { return l.id == id; }),
                     listeners_.end());
}

void DisplayObject::removeAllListeners() { listeners_.clear(); }

bool DisplayObject::hasTouchListeners() const {
    return std::any_of(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.touch != nullptr; });
}

bool DisplayObject::hasTapListeners() const {
    return std::any_of(listeners_.begin(), listeners_.end(), [](const Listener& l) { return l.tap != nullptr; });
}

bool DisplayObject::dispatchTouch(const TouchEvent& e) {
    // A listener may remove the object or change its listeners. This pointer keeps the object
    // alive and the copy keeps the loop valid, so a listener removed midway is still called in
    // this round and a new one waits for the next.
    auto keep = shared_from_this();
    auto copy = listeners_;
    for (auto& l : copy) {
        if (!l.touch) continue;
        bool handled = false;
        Runtime::get().guard([&] { handled = l.touch(e); });
        if (handled) return true;
    }
    return false;
}

bool DisplayObject::dispatchTap(const TapEvent& e) {
    auto keep = shared_from_this();
    auto copy = listeners_;
    for (auto& l : copy) {
        if (!l.tap) continue;
        bool handled = false;
        Runtime::get().guard([&] { handled = l.tap(e); });
        if (handled) return true;
    }
    return false;
}

bool DisplayObject::dispatchEvent(const std::string& name, const Value& event) {
    auto copy = listeners_;
    for (auto& l : copy) {
        if (!l.generic || l.name != name) continue;
        bool handled = false;
        Runtime::get().guard([&] { handled = l.generic(event); });
        if (handled) return true;
    }
    return false;
}

std::optional<double> DisplayObject::getProperty(const std::string& p) const {
    if (p == "x") return x;
    if (p == "y") return y;
    if (p == "alpha") return alpha;
    if (p == "xScale") return xScale;
    if (p == "yScale") return yScale;
    if (p == "rotation") return rotation;
    if (p == "anchorX") return anchorX;
    if (p == "anchorY") return anchorY;
    if (p == "width") return width();
    if (p == "height") return height();
    return std::nullopt;
}

// Of these values only alpha is limited: 1.5 is stored as 1. Width and height go through their
// setters, and an unknown name changes nothing and returns false.
bool DisplayObject::setProperty(const std::string& p, double v) {
    if (p == "x") x = v;
    else if (p == "y") y = v;
    else if (p == "alpha") alpha = std::clamp(v, 0.0, 1.0);
    else if (p == "xScale") xScale = v;
    else if (p == "yScale") yScale = v;
    else if (p == "rotation") rotation = v;
    else if (p == "anchorX") anchorX = v;
    else if (p == "anchorY") anchorY = v;
    else if (p == "width") setWidth(v);
    else if (p == "height") setHeight(v);
    else return false;
    return true;
}

// --- Group ---

void Group::insert(const Ptr& child) { insert(numChildren() + 1, child); }

void Group::insert(int index, const Ptr& child) {
    if (!child || child.get() == this) return;
    // Walks up from this group: if child is among its ancestors, inserting it would close a loop
    // and parent walks would never end. The error is thrown before anything has changed.
    for (const DisplayObject* p = this; p; p = p->parent_)
        if (p == child.get()) throw Error("cannot insert a group into its own descendant");
    auto keep = child;
    if (child->parent_) child->parent_->detach(child.get());
    // Clamped after the detach, because a move within the same group has just shortened the list:
    // with A, B, C, inserting A at 4 becomes 3 and gives B, C, A.
    index = std::clamp(index, 1, numChildren() + 1);
    children_.insert(children_.begin() + (index - 1), child);
    child->parent_ = this;
}

Ptr Group::child(int index) const {
    if (index < 1 || index > numChildren()) return nullptr;
    return children_[index - 1];
}

// Cuts the link and finalizes nothing, so insert can use it to move a child with its listeners and
// timers intact.
void Group::detach(DisplayObject* c) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const Ptr& p) { return p.get() == c; });
    if (it != children_.end()) {
        (*it)->parent_ = nullptr;
        children_.erase(it);
    }
}

void Group::removeAll() {
    // removeSelf erases from children_, so the loop must run over a copy.
    auto kids = children_;
    for (auto& k : kids) k->removeSelf();
}

Rect Group::childrenBounds() const {
    bool any = false;
    Rect r;
    for (const auto& c : children_) {
        Rect lb = c->localBounds();
        Affine t = c->localTransform();
        std::array<std::pair<double, double>, 4> corners = {t.apply(lb.xMin, lb.yMin), t.apply(lb.xMax, lb.yMin),
                                                            t.apply(lb.xMin, lb.yMax), t.apply(lb.xMax, lb.yMax)};
        for (auto& [cx, cy] : corners) {
            // The first corner seeds the box; starting from zeros would pull in the group's
            // origin, so a child at 100 to 200 would report 0 to 200.
            if (!any) {
                r = {cx, cy, cx, cy};
                any = true;
            }
            r.xMin = std::min(r.xMin, cx);
            r.yMin = std::min(r.yMin, cy);
            r.xMax = std::max(r.xMax, cx);
            r.yMax = std::max(r.yMax, cy);
        }
    }
    return r;
}

// Computed anew from the children at each call, nested groups included, so keep the result when it
// is needed repeatedly.
double Group::width() const { return childrenBounds().width(); }
double Group::height() const { return childrenBounds().height(); }

// The children's own space: an anchored group's shift is part of its local
// transform already, so the bounds are not shifted a second time.
Rect Group::localBounds() const { return childrenBounds(); }

Container::Container(double w, double h) : Group(Kind::Container) {
    width_ = w;
    height_ = h;
}

// The size is fixed and the children play no part. localTransform shifts by the anchor for
// Kind::Group only, so a container's anchor takes effect through these bounds.
Rect Container::localBounds() const {
    return {-anchorX * width_, -anchorY * height_, (1 - anchorX) * width_, (1 - anchorY) * height_};
}

std::optional<double> CircleObject::getProperty(const std::string& prop) const {
    if (prop == "path.radius" || prop == "radius") return radius;
    return DisplayObject::getProperty(prop);
}

bool CircleObject::setProperty(const std::string& prop, double value) {
    if (prop == "path.radius" || prop == "radius") {
        radius = value;
        // The stored size must follow the radius: 25 gives 50 x 50.
        width_ = height_ = 2 * value;
        return true;
    }
    return DisplayObject::setProperty(prop, value);
}

PathObject::PathObject(Kind k, std::vector<std::pair<double, double>> pts) : DisplayObject(k), points(std::move(pts)) {
    if (k == Kind::Polygon && !points.empty()) {
        // Vertices are kept centred on their bounding box, as the polygon's (x, y) is that centre.
        double x0 = points[0].first, x1 = x0, y0 = points[0].second, y1 = y0;
        for (auto& [px, py] : points) {
            x0 = std::min(x0, px);
            x1 = std::max(x1, px);
            y0 = std::min(y0, py);
            y1 = std::max(y1, py);
        }
        // Vertices (0, 0), (100, 0), (0, 50) have their centre at (50, 25) and become (-50, -25),
        // (50, -25), (-50, 25), with size 100 x 50.
        double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
        for (auto& [px, py] : points) {
            px -= cx;
            py -= cy;
        }
        width_ = x1 - x0;
        height_ = y1 - y0;
    }
    if (k == Kind::Line) {
        anchorX = anchorY = 0;
        strokeWidth = 1;
        stroke = Paint::solid({1, 1, 1, 1});
    }
}

// A polygon's box follows its size and anchor. A line's is taken from the points at each call, so
// points added by append count at once; the stroke width is not included.
Rect PathObject::localBounds() const {
    if (kind() == Kind::Polygon) return DisplayObject::localBounds();
    if (points.empty()) return {};
    Rect r{points[0].first, points[0].second, points[0].first, points[0].second};
    for (auto& [px, py] : points) {
        r.xMin = std::min(r.xMin, px);
        r.yMin = std::min(r.yMin, py);
        r.xMax = std::max(r.xMax, px);
        r.yMax = std::max(r.yMax, py);
    }
    return r;
}

void PathObject::append(double px, double py) { points.emplace_back(px, py); }

// --- Stage and factories ---

Stage::Stage()
    : root(std::make_shared<Group>()),
      sceneLayer(std::make_shared<Group>()),
      overlayLayer(std::make_shared<Group>()),
      topLayer(std::make_shared<Group>()) {
    root->insert(sceneLayer);
    root->insert(overlayLayer);
    root->insert(topLayer);
}

Stage& stage() { return Runtime::get().service<Stage>(); }

GroupPtr newGroup(const GroupPtr& parent) { return place(parent, std::make_shared<Group>()); }

std::shared_ptr<Container> newContainer(const GroupPtr& parent, double w, double h) {
    return place(parent, std::make_shared<Container>(w, h));
}

// x and y place the anchor, not a corner: with anchorX 0.5 a rectangle 100 wide at x = 200 covers
// 150 to 250.
std::shared_ptr<RectObject> newRect(const GroupPtr& parent, double x, double y, double w, double h) {
    auto r = std::make_shared<RectObject>(w, h);
    r->x = x;
    r->y = y;
    r->fill = Paint::solid({1, 1, 1, 1});
    return place(parent, r);
}

std::shared_ptr<RectObject> newRoundedRect(const GroupPtr& parent, double x, double y, double w, double h, double rad) {
    auto r = std::make_shared<RectObject>(w, h, rad);
    r->x = x;
    r->y = y;
    r->fill = Paint::solid({1, 1, 1, 1});
    return place(parent, r);
}

std::shared_ptr<CircleObject> newCircle(const GroupPtr& parent, double x, double y, double rad) {
    auto c = std::make_shared<CircleObject>(rad);
    c->x = x;
    c->y = y;
    c->fill = Paint::solid({1, 1, 1, 1});
    return place(parent, c);
}

std::shared_ptr<PathObject> newPolygon(const GroupPtr& parent, double x, double y,
                                       std::vector<std::pair<double, double>> vertices) {
    auto p = std::make_shared<PathObject>(DisplayObject::Kind::Polygon, std::move(vertices));
    p->x = x;
    p->y = y;
    p->fill = Paint::solid({1, 1, 1, 1});
    return place(parent, p);
}

std::shared_ptr<PathObject> newLine(const GroupPtr& parent, double x1, double y1, double x2, double y2) {
    // Points are relative to the first end: (10, 20) to (110, 70) is stored as (0, 0) and (100,
    // 50) at x = 10, y = 20, so rotation turns the line about its first end.
    auto l = std::make_shared<PathObject>(DisplayObject::Kind::Line,
                                          std::vector<std::pair<double, double>>{{0, 0}, {x2 - x1, y2 - y1}});
    l->x = x1;
    l->y = y1;
    return place(parent, l);
}

}  // namespace engine::display
