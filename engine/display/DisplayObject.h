#pragma once
// The display tree: every object has real geometry, so hit testing, bounds and
// text metrics work headless exactly as they do in the window.
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine::display {

class DisplayObject;
class Group;
using Ptr = std::shared_ptr<DisplayObject>;
using GroupPtr = std::shared_ptr<Group>;
using WeakPtr = std::weak_ptr<DisplayObject>;

struct Color {
    double r = 1, g = 1, b = 1, a = 1;
    static Color rgb(double r, double g, double b, double a = 1) { return {r, g, b, a}; }
    bool operator==(const Color&) const = default;
};

struct Rect {
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    double width() const { return xMax - xMin; }
    double height() const { return yMax - yMin; }
    bool contains(double x, double y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
    bool empty() const { return xMax <= xMin || yMax <= yMin; }
};

// A 2D affine transform: x' = a*x + c*y + tx, y' = b*x + d*y + ty.
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Affine operator*(const Affine& o) const;  // this after o
    std::pair<double, double> apply(double x, double y) const;
    std::optional<Affine> inverse() const;
};

// What fills a shape: nothing, a colour, an image file (tinted by the colour),
// a frame of an image sheet, or a linear gradient.
struct Paint {
    enum class Kind { None, Solid, Image, SheetFrame, Gradient };
    Kind kind = Kind::None;
    Color color;                 // solid colour, or the tint of an image
    std::string file;            // image path (absolute, resolved by the creator)
    std::shared_ptr<class ImageSheet> sheet;
    int frame = 0;               // 1-based sheet frame
    Color color2;                // gradient end colour
    std::string direction = "down";  // gradient: "down", "up", "left", "right"
    // Image and sheet-frame fills: degrees clockwise the picture turns about the
    // shape's centre; it is stretched so that, turned, it still covers the shape.
    double rotation = 0;
    // Image fills: what is drawn in place of the picture while its pixels are
    // not made yet (the window spreads that work over frames).
    std::shared_ptr<const Paint> placeholder;
    static Paint none() { return {}; }
    static Paint solid(Color c) {
        Paint p;
        p.kind = Kind::Solid;
        p.color = c;
        return p;
    }
};

// A fill effect ("filter.grayscale", "filter.duotone", "filter.blurGaussian", ...).
struct Effect {
    std::string name;
    Value params;
};

struct TouchEvent {
    std::string name = "touch";
    std::string phase;  // "began", "moved", "ended", "cancelled"
    double x = 0, y = 0, xStart = 0, yStart = 0;
    int id = 0;  // finger id
    double time = 0;
    DisplayObject* target = nullptr;
};

struct TapEvent {
    std::string name = "tap";
    double x = 0, y = 0;
    int numTaps = 1;
    DisplayObject* target = nullptr;
};

using TouchListener = std::function<bool(const TouchEvent&)>;
using TapListener = std::function<bool(const TapEvent&)>;
// Any other named event (finalize, sprite, custom dispatches) as a Value table.
using EventListener = std::function<bool(const Value&)>;

class DisplayObject : public std::enable_shared_from_this<DisplayObject> {
public:
    enum class Kind { Group, Container, Rect, RoundedRect, Circle, Polygon, Line, Text, Image, Sprite, Native, Custom };

    explicit DisplayObject(Kind kind);
    virtual ~DisplayObject();
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    bool isGroup() const { return kind_ == Kind::Group || kind_ == Kind::Container; }

    // Placement. (x, y) is the anchor point's place in the parent.
    double x = 0, y = 0;
    double anchorX = 0.5, anchorY = 0.5;  // unclamped values allowed
    double xScale = 1, yScale = 1;
    double rotation = 0;  // degrees, clockwise
    double alpha = 1;
    bool isVisible = true;
    bool isHitTestable = false;  // takes touches even when invisible or alpha 0

    // Size of the object's own content, before scale.
    virtual double width() const { return width_; }
    virtual double height() const { return height_; }
    virtual void setWidth(double w) { width_ = w; }
    virtual void setHeight(double h) { height_ = h; }

    // Scaled size (contentWidth/contentHeight of the original engine).
    double contentWidth() const;
    double contentHeight() const;
    // Axis-aligned bounds in content (stage) coordinates.
    Rect contentBounds() const;
    // Local bounds of the object's own content (before its transform).
    virtual Rect localBounds() const;

    // Transforms.
    Affine localTransform() const;    // to the parent's space
    Affine contentTransform() const;  // to the stage's space
    std::pair<double, double> localToContent(double lx, double ly) const;
    std::pair<double, double> contentToLocal(double cx, double cy) const;
    // Whether a content point falls on this object (its own area, not its children).
    virtual bool hitTest(double cx, double cy) const;

    // Tree.
    Group* parent() const { return parent_; }
    int indexInParent() const;  // 1-based, 0 when detached
    void toFront();
    void toBack();
    // Detaches from the parent, fires "finalize" on this object and every
    // descendant, cancels their transitions and bound timers.
    void removeSelf();
    bool isRemoved() const { return removed_; }
    bool onStage() const;  // attached to the stage's root
    Ptr ptr() { return shared_from_this(); }

    // Custom fields.
    std::string name;
    std::string id;
    Value fields;  // open-ended per-object data the app hangs on objects

    // Fill and stroke.
    Paint fill;
    Paint stroke;
    double strokeWidth = 0;
    void setFillColor(double r, double g, double b, double a = 1);
    void setFillColor(const Color& c) { setFillColor(c.r, c.g, c.b, c.a); }
    void setStrokeColor(double r, double g, double b, double a = 1);
    std::optional<Effect> effect;
    // Mask from an image file (white shows, black hides).
    std::string maskFile;
    double maskX = 0, maskY = 0, maskScaleX = 1, maskScaleY = 1;

    // Listeners; several on one object run in order of adding until one answers true.
    int addTouchListener(TouchListener fn);
    int addTapListener(TapListener fn);
    int addEventListener(const std::string& name, EventListener fn);
    void removeListener(int id);
    void removeAllListeners();
    bool hasTouchListeners() const;
    bool hasTapListeners() const;
    bool dispatchTouch(const TouchEvent& e);
    bool dispatchTap(const TapEvent& e);
    bool dispatchEvent(const std::string& name, const Value& event);

    // Named numeric properties, for transitions: "x", "y", "alpha", "xScale",
    // "yScale", "rotation", "anchorX", "anchorY", "width", "height".
    virtual std::optional<double> getProperty(const std::string& prop) const;
    virtual bool setProperty(const std::string& prop, double value);

    // Hooks other facilities install to learn of removals (transitions, timers).
    static void addRemovalHook(std::function<void(DisplayObject*)> fn);

protected:
    virtual void onRemoved() {}
    double width_ = 0, height_ = 0;

private:
    friend class Group;
    void finalizeTree();
    Kind kind_;
    Group* parent_ = nullptr;
    bool removed_ = false;
    struct Listener {
        int id;
        std::string name;
        TouchListener touch;
        TapListener tap;
        EventListener generic;
    };
    std::vector<Listener> listeners_;
    int nextListenerId_ = 1;
};

class Group : public DisplayObject {
public:
    Group() : DisplayObject(Kind::Group) {}
    bool anchorChildren = false;
    // With anchorChildren: the box the anchor is measured in, when set, in place
    // of the children's bounds, so a child that grows past the layout's edge
    // (an enlarged cell) does not move the whole group, and the anchor costs no
    // walk over the children.
    std::optional<Rect> anchorBounds;
    Rect anchorRect() const { return anchorBounds ? *anchorBounds : childrenBounds(); }

    // Inserts at the top, or at a 1-based index; moves the object from its old parent.
    void insert(const Ptr& child);
    void insert(int index, const Ptr& child);
    int numChildren() const { return static_cast<int>(children_.size()); }
    const std::vector<Ptr>& children() const { return children_; }
    Ptr child(int index) const;  // 1-based
    // Removes and finalizes every child.
    void removeAll();

    double width() const override;
    double height() const override;
    void setWidth(double) override {}
    void setHeight(double) override {}
    Rect localBounds() const override;
    bool hitTest(double, double) const override { return false; }  // groups take touches through children
    // Bounds of the children in this group's own space.
    Rect childrenBounds() const;

protected:
    explicit Group(Kind k) : DisplayObject(k) {}
    friend class DisplayObject;
    void detach(DisplayObject* child);
    std::vector<Ptr> children_;
};

// A group that clips its children to its width and height, centred on its origin.
class Container : public Group {
public:
    Container(double w, double h);
    double width() const override { return width_; }
    double height() const override { return height_; }
    void setWidth(double w) override { width_ = w; }
    void setHeight(double h) override { height_ = h; }
    Rect localBounds() const override;
};

class RectObject : public DisplayObject {
public:
    RectObject(double w, double h, double cornerRadius = 0)
        : DisplayObject(cornerRadius > 0 ? Kind::RoundedRect : Kind::Rect), cornerRadius(cornerRadius) {
        width_ = w;
        height_ = h;
    }
    double cornerRadius = 0;
};

class CircleObject : public DisplayObject {
public:
    explicit CircleObject(double r) : DisplayObject(Kind::Circle), radius(r) { width_ = height_ = 2 * r; }
    double radius;
    std::optional<double> getProperty(const std::string& prop) const override;
    bool setProperty(const std::string& prop, double value) override;
};

// Polygon (closed) or line (open); points are relative to the object's centre.
class PathObject : public DisplayObject {
public:
    PathObject(Kind k, std::vector<std::pair<double, double>> points);
    std::vector<std::pair<double, double>> points;
    Rect localBounds() const override;
    void append(double px, double py);  // lines: add a point
};

// The stage: the root of the display tree, with three layers: the scenes,
// the overlays, and the top layer for objects made outside any scene.
class Stage {
public:
    Stage();
    GroupPtr root;
    GroupPtr sceneLayer;
    GroupPtr overlayLayer;
    GroupPtr topLayer;
    // Where new objects go when no parent is given.
    GroupPtr defaultParent() const { return topLayer; }
};

// The stage of the current runtime.
Stage& stage();

// Inserts obj into parent (or the default layer when parent is null) and answers it.
template <typename T>
std::shared_ptr<T> place(const std::shared_ptr<Group>& parent, std::shared_ptr<T> obj) {
    (parent ? parent : stage().defaultParent())->insert(obj);
    return obj;
}

// Simple shapes (texts, images, sheets and sprites live in their own headers).
GroupPtr newGroup(const GroupPtr& parent = nullptr);
std::shared_ptr<Container> newContainer(const GroupPtr& parent, double w, double h);
std::shared_ptr<RectObject> newRect(const GroupPtr& parent, double x, double y, double w, double h);
std::shared_ptr<RectObject> newRoundedRect(const GroupPtr& parent, double x, double y, double w, double h, double r);
std::shared_ptr<CircleObject> newCircle(const GroupPtr& parent, double x, double y, double r);
std::shared_ptr<PathObject> newPolygon(const GroupPtr& parent, double x, double y,
                                       std::vector<std::pair<double, double>> vertices);
std::shared_ptr<PathObject> newLine(const GroupPtr& parent, double x1, double y1, double x2, double y2);

}  // namespace engine::display
