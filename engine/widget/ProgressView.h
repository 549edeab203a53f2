#pragma once
// The ready-made progress bar: a track and a fill, each a left end, a stretched
// middle and a right end taken from sheet frames, or plain rounded shapes
// without a sheet. The fill slides to a new value when animated.
#include <memory>
#include <string>

#include "engine/display/Image.h"
#include "engine/widget/Common.h"

namespace engine::widget {

struct ProgressViewOptions {
    std::string id;
    Placement at;
    double width = 150;
    bool isAnimated = false;
    double animationTime = 300;  // ms for a full 0 -> 1 slide; shorter steps take less
    display::SheetPtr sheet;
    int fillOuterLeftFrame = 0, fillOuterMiddleFrame = 0, fillOuterRightFrame = 0;
    double fillOuterWidth = 0, fillOuterHeight = 0;  // end width and track height
    int fillInnerLeftFrame = 0, fillInnerMiddleFrame = 0, fillInnerRightFrame = 0;
    double fillWidth = 0, fillHeight = 0;  // end width and fill height
    double fillXOffset = 0, fillYOffset = 0;
    // Without a sheet.
    double height = 10;
    Color trackColor{0.85, 0.85, 0.85, 1};
    Color fillColor{0.2, 0.6, 1, 1};
};

class ProgressView : public display::Group {
public:
    explicit ProgressView(const ProgressViewOptions& o);

    // A fraction from 0 to 1; values outside are clamped, a NaN counts as 0.
    void setProgress(double value);
    double getProgress() const { return target_; }
    // What the fill shows now (moves towards getProgress while animating).
    double shownProgress() const { return shown_; }
    // Width of the fill as drawn now.
    double fillLength() const;

    double width() const override { return opts_.width; }
    double height() const override { return trackH_; }
    display::Rect localBounds() const override {
        return {-opts_.width / 2, -trackH_ / 2, opts_.width / 2, trackH_ / 2};
    }

private:
    friend std::shared_ptr<ProgressView> newProgressView(const GroupPtr&, const ProgressViewOptions&);
    void build();
    void layout();
    void onRemoved() override;

    ProgressViewOptions opts_;
    double trackH_ = 10;
    double target_ = 0, shown_ = 0, from_ = 0, animStart_ = 0, animTime_ = 0;
    display::Ptr fillLeft_, fillMiddle_, fillRight_;
    GroupPtr fill_;
};

std::shared_ptr<ProgressView> newProgressView(const GroupPtr& parent, const ProgressViewOptions& options);

}  // namespace engine::widget
