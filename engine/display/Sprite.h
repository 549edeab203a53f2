#pragma once
// Sprites: an image that plays named sequences of a sheet's frames on the
// runtime clock and reports "sprite" events ("began", "next", "loop", "ended").
#include <string>
#include <vector>

#include "engine/display/Image.h"

namespace engine::display {

struct SpriteSequence {
    std::string name;
    int start = 1;            // first sheet frame of a run of `count` frames ...
    int count = 0;
    std::vector<int> frames;  // ... or an explicit list of sheet frames
    double time = 0;          // ms for one run; 0 = one frame per display frame
    int loopCount = 0;        // 0 = without end
    std::string loopDirection = "forward";  // or "bounce"
};

class SpriteObject : public ImageObject {
public:
    SpriteObject(SheetPtr sheet, std::vector<SpriteSequence> sequences);

    // Selects a sequence (by name; unknown names keep the current one) at its first
    // frame, stopped.
    void setSequence(const std::string& name);
    void play();
    void pause();
    // Shows a frame of the current sequence (1-based, clamped), keeping play state.
    void setFrame(int frame);

    const std::string& sequence() const { return current_.name; }
    int frameIndex() const { return frame_ix_; }  // 1-based within the sequence
    int numFrames() const { return static_cast<int>(frames_.size()); }
    int sheetFrame() const { return frame(); }
    bool isPlaying() const { return playing_; }
    double timeScale = 1;

    // Moves the animation to the runtime's time; called by the frame driver.
    void update(double nowMs);

private:
    void select(const SpriteSequence& s);
    void show(int ix);
    void emit(const char* phase);
    double frameMs() const;
    std::vector<SpriteSequence> sequences_;
    SpriteSequence current_;
    std::vector<int> frames_;  // sheet frames of the current sequence, within the sheet
    int frame_ix_ = 1;
    bool playing_ = false;
    double startMs_ = 0;  // runtime time at which frame_ix_ was shown
    double progressMs_ = 0;
    int loopsDone_ = 0;
    int step_ = 1;
};

std::shared_ptr<SpriteObject> newSprite(const GroupPtr& parent, const SheetPtr& sheet,
                                        std::vector<SpriteSequence> sequences);

}  // namespace engine::display
