/*
 * Assembles a bar from track pieces with a fill group over them, then redraws only the fill as the
 * value changes. setProgress() records the wanted value in target_ and either jumps or registers a
 * frame callback that moves shown_ towards it. layout() turns shown_ into widths and positions, so
 * build() must have created the pieces first.
 */
#include "engine/widget/ProgressView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/display/Transition.h"

namespace engine::widget {

using namespace engine::display;

ProgressView::ProgressView(const ProgressViewOptions& o) : opts_(o) { id = o.id; }

// Runs after construction, since shared_from_this() needs an owning shared_ptr.
void ProgressView::build() {
    auto self = std::static_pointer_cast<Group>(shared_from_this());
    const auto& o = opts_;
    const double W = o.width;
    if (o.sheet) {
        trackH_ = o.fillOuterHeight;
        double ew = o.fillOuterWidth;
        auto l = newImageFromSheet(self, o.sheet, o.fillOuterLeftFrame, ew, trackH_);
        // Positions are centres measured from the bar's middle: with width 150 and ends of 12, the
        // left end sits at -69 and the middle piece is 126 wide.
        l->x = -W / 2 + ew / 2;
        auto m = newImageFromSheet(self, o.sheet, o.fillOuterMiddleFrame, std::max(0.0, W - 2 * ew), trackH_);
        m->x = 0;
        auto r = newImageFromSheet(self, o.sheet, o.fillOuterRightFrame, ew, trackH_);
        r->x = W / 2 - ew / 2;
        fill_ = newGroup(self);
        double fh = o.fillHeight > 0 ? o.fillHeight : trackH_;
        fillLeft_ = newImageFromSheet(fill_, o.sheet, o.fillInnerLeftFrame, o.fillWidth, fh);
        fillMiddle_ = newImageFromSheet(fill_, o.sheet, o.fillInnerMiddleFrame, 0, fh);
        fillRight_ = newImageFromSheet(fill_, o.sheet, o.fillInnerRightFrame, o.fillWidth, fh);
    } else {
        trackH_ = o.height;
        auto track = newRoundedRect(self, 0, 0, W, trackH_, trackH_ / 2);
        track->setFillColor(o.trackColor);
        fill_ = newGroup(self);
        auto m = newRoundedRect(fill_, 0, 0, 0, trackH_, trackH_ / 2);
        m->setFillColor(o.fillColor);
        fillMiddle_ = m;
    }
    fill_->y = o.fillYOffset;
    layout();
}

void ProgressView::onRemoved() {
    runtime().removeEnterFrame(this);
    Group::onRemoved();
}

double ProgressView::fillLength() const {
    return std::max(0.0, opts_.width - 2 * opts_.fillXOffset) * shown_;
}

void ProgressView::layout() {
    // The drawn fill is the value's share of the bar; its ends keep their
    // width until the fill is too short for both, then share it.
    const double left = -opts_.width / 2 + opts_.fillXOffset;
    const double length = fillLength();
    // With ends of 12, a length of 70 splits into 12 + 46 + 12, and a length of 10 into 5 + 0 + 5.
    const double end = fillLeft_ ? std::min(opts_.fillWidth, length / 2) : 0;
    const double mid = std::max(0.0, length - 2 * end);
    fill_->isVisible = shown_ > 0;
    if (fillLeft_) {
        fillLeft_->setWidth(end);
        fillLeft_->x = left + end / 2;
    }
    fillMiddle_->setWidth(mid);
    fillMiddle_->x = left + end + mid / 2;
    if (auto* rr = dynamic_cast<RectObject*>(fillMiddle_.get()); rr && !fillLeft_)
        rr->cornerRadius = std::min(trackH_ / 2, mid / 2);
    if (fillRight_) {
        fillRight_->setWidth(end);
        fillRight_->x = left + end + mid + end / 2;
    }
}

void ProgressView::setProgress(double value) {
    // Must precede the clamp: comparisons with NaN are false, so std::clamp() would pass it
    // through.
    if (std::isnan(value)) value = 0;
    value = std::clamp(value, 0.0, 1.0);
    target_ = value;
    if (!opts_.isAnimated || value == shown_) {
        runtime().removeEnterFrame(this);
        shown_ = value;
        layout();
        return;
    }
    from_ = shown_;
    animStart_ = runtime().getTimer();
    // The time scales with the distance: 0.2 to 0.7 at 300 ms takes 150 ms. The floor of 1 keeps
    // the callback's division by animTime_ valid.
    animTime_ = std::max(1.0, opts_.animationTime * std::abs(value - shown_));
    std::weak_ptr<DisplayObject> weak = weak_from_this();
    runtime().addEnterFrame(this, [weak](double now) {
        auto p = weak.lock();
        if (!p) return;
        auto* pv = static_cast<ProgressView*>(p.get());
        double t = std::clamp((now - pv->animStart_) / pv->animTime_, 0.0, 1.0);
        double k = transition::ease("outQuad", t).value_or(t);
        pv->shown_ = pv->from_ + (pv->target_ - pv->from_) * k;
        if (t >= 1) {
            // Lands exactly on the target, so rounding leaves no difference for the next value ==
            // shown_ test.
            pv->shown_ = pv->target_;
            runtime().removeEnterFrame(pv);
        }
        pv->layout();
    });
}

std::shared_ptr<ProgressView> newProgressView(const GroupPtr& parent, const ProgressViewOptions& options) {
    auto p = std::make_shared<ProgressView>(options);
    p->build();
    // The height is read from the built bar because a sheet's track height comes from
    // fillOuterHeight, not options.height.
    return placeAt(parent, p, options.at, options.width, p->height());
}

}  // namespace engine::widget
