#pragma once
// The ready-made scroll view: a clipped window over a content group that the
// finger drags along its enabled axes, coasts on release (momentum on the
// runtime clock) and springs back at its ends when bounce is on.
//
// Its listener hears the touches on it: "began", "moved" (each move, with the
// direction the content goes: "up", "down", "left", "right") and "ended". The
// event that brings the content to one of its limits carries limitReached and
// that direction ("up": the bottom limit, "down": the top one); a coast that
// reaches a limit reports one "moved" event of that kind.
//
// Objects go in with insert(), placed relative to the view's top-left corner.
// Content positions follow the original: (0, 0) at the top-left, negative as
// the content scrolls up or left.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/widget/Common.h"

namespace engine::widget {

struct ScrollEvent : TouchEvent {
    bool limitReached = false;
    std::string direction;
};
using ScrollListener = std::function<bool(const ScrollEvent&)>;

struct ScrollViewOptions {
    std::string id;
    Placement at;
    double width = 0, height = 0;
    double scrollWidth = 0, scrollHeight = 0;  // 0: grows with the content
    bool hideBackground = false;
    Color backgroundColor{1, 1, 1, 1};
    bool horizontalScrollDisabled = false;
    bool verticalScrollDisabled = false;
    bool isBounceEnabled = true;
    bool hideScrollBar = false;
    bool isLocked = false;  // no scrolling by touch; code can still scroll it
    double friction = 0.972;  // velocity kept per 1/60 s of coasting
    ScrollListener listener;
};

struct ScrollToOptions {
    std::optional<double> x, y;  // content position to reach (<= 0); absent keeps the axis
    double time = 400;           // ms; 0 jumps
    std::function<void()> onComplete;
};

class ScrollView : public display::Container {
public:
    explicit ScrollView(const ScrollViewOptions& o);
    ~ScrollView() override;

    // Inserts into the scrolled content (a Group::insert would put the object
    // over the view, unscrolled).
    void insert(const display::Ptr& child);
    void insert(int index, const display::Ptr& child);
    const GroupPtr& content() const { return content_; }

    std::pair<double, double> getContentPosition() const;
    // Jumps or animates the content to a position, clamped to the limits.
    void scrollToPosition(const ScrollToOptions& o);
    // "top", "bottom", "left", "right".
    void scrollTo(const std::string& where, double time = 400, std::function<void()> onComplete = {});

    void setScrollWidth(double w);
    void setScrollHeight(double h);
    double getScrollWidth() const;
    double getScrollHeight() const;
    double viewWidth() const { return width(); }
    double viewHeight() const { return height(); }

    // A child's touch hands its finger to the view, which scrolls from there on.
    void takeFocus(const TouchEvent& e);

    void setIsLocked(bool locked) { opts_.isLocked = locked; }
    bool isLocked() const { return opts_.isLocked; }
    bool horizontalScrollDisabled() const { return opts_.horizontalScrollDisabled; }
    bool verticalScrollDisabled() const { return opts_.verticalScrollDisabled; }
    void setListener(ScrollListener fn) { opts_.listener = std::move(fn); }
    // Whether the content coasts or animates.
    bool isMoving() const;
    bool isDragging() const { return dragging_; }

    const display::Ptr& background() const { return background_; }
    const display::Ptr& scrollBar() const { return scrollBar_; }

protected:
    friend std::shared_ptr<ScrollView> newScrollView(const GroupPtr&, const ScrollViewOptions&);
    void build();
    void onRemoved() override;
    // The touch handler; subclasses route row touches before it.
    virtual bool onTouch(const TouchEvent& e);
    void beginDrag(const TouchEvent& e);
    void moveDrag(const TouchEvent& e);
    void endDrag(const TouchEvent& e);
    bool dispatch(ScrollEvent e);
    void setPosition(double cx, double cy);
    void stopMotion();
    double minX() const;
    double minY() const;

    ScrollViewOptions opts_;
    GroupPtr content_;
    display::Ptr background_, scrollBar_;

private:
    void startMomentum();
    void stepMomentum(double nowMs);
    void settle();
    void updateScrollBar();
    void showScrollBar();

    bool dragging_ = false;
    int finger_ = 0;
    double touchX_ = 0, touchY_ = 0, startCX_ = 0, startCY_ = 0;
    double lastX_ = 0, lastY_ = 0;
    struct Sample {
        double t, cx, cy;
    };
    std::vector<Sample> samples_;
    double vx_ = 0, vy_ = 0, lastFrame_ = 0;
    bool coasting_ = false, settling_ = false;
    bool atLimitX_ = false, atLimitY_ = false;
    TouchEvent lastTouch_;
};

std::shared_ptr<ScrollView> newScrollView(const GroupPtr& parent, const ScrollViewOptions& options);

}  // namespace engine::widget
