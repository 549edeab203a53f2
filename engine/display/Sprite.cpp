/*
 * Plays sequences of sheet frames against the runtime timer. play() hands the sprite to a driver
 * shared through the runtime, whose frame phase calls update() and afterwards drops sprites that
 * have stopped. Frame changes go through show(), which sets the sheet frame to draw and the
 * object's size; update() then sends the matching event. Selecting a sequence stops playback, so
 * play() has to follow it.
 */
#include "engine/display/Sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"

namespace engine::display {
namespace {

// Moves every playing sprite of the runtime once per frame.
struct SpriteDriver {
    std::vector<std::weak_ptr<SpriteObject>> sprites;
    bool installed = false;
    void add(const std::shared_ptr<SpriteObject>& s) {
        for (auto& w : sprites)
            if (w.lock() == s) return;
        sprites.push_back(s);
        if (installed) return;
        installed = true;
        Runtime::get().addFramePhase(Runtime::PhaseTransitions, [this] {
            double now = Runtime::get().getTimer();
            // Listeners run inside update() and may call play(), which can append to sprites, so
            // the loop walks a copy. A sprite added meanwhile first moves on the next frame.
            auto copy = sprites;
            for (auto& w : copy)
                if (auto s = w.lock(); s && !s->isRemoved()) s->update(now);
            sprites.erase(std::remove_if(sprites.begin(), sprites.end(),
                                         [](const std::weak_ptr<SpriteObject>& w) {
                                             auto s = w.lock();
                                             return !s || s->isRemoved() || !s->isPlaying();
                                         }),
                          sprites.end());
        });
    }
};

}  // namespace

SpriteObject::SpriteObject(SheetPtr sheet, std::vector<SpriteSequence> sequences)
    : ImageObject(Kind::Sprite), sequences_(std::move(sequences)) {
    // The sheet goes in first because select() checks frame numbers against it; show() then
    // supplies the size.
    setSheetFrame(std::move(sheet), 1);
    if (sequences_.empty()) {
        SpriteSequence all;
        all.count = sheet_ ? sheet_->frameCount() : 0;
        sequences_.push_back(all);
    }
    select(sequences_.front());
}

void SpriteObject::select(const SpriteSequence& s) {
    current_ = s;
    frames_.clear();
    int available = sheet_ ? sheet_->frameCount() : 0;
    // A sequence that names frames past the sheet's end plays only the frames there are.
    if (!s.frames.empty()) {
        for (int f : s.frames)
            if (f >= 1 && f <= available) frames_.push_back(f);
    } else {
        // Start 3 with count 4 on a 5-frame sheet leaves 3, 4, 5.
        for (int i = 0; i < s.count; ++i)
            if (s.start + i >= 1 && s.start + i <= available) frames_.push_back(s.start + i);
    }
    playing_ = false;
    loopsDone_ = 0;
    step_ = 1;
    progressMs_ = 0;
    show(1);
}

void SpriteObject::show(int ix) {
    // The inner max keeps the clamp bounds valid for an empty sequence, which then shows sheet
    // frame 0, outside the 1-based range, and keeps its size.
    frame_ix_ = std::clamp(ix, 1, std::max(1, numFrames()));
    int sheetFrame = frames_.empty() ? 0 : frames_[frame_ix_ - 1];
    frame_ = sheetFrame;
    fill.frame = sheetFrame;
    if (const SheetFrame* f = sheet_ ? sheet_->frame(sheetFrame) : nullptr) {
        width_ = f->logicalWidth();
        height_ = f->logicalHeight();
    }
}

void SpriteObject::setSequence(const std::string& name) {
    for (const auto& s : sequences_)
        if (s.name == name) {
            select(s);
            return;
        }
}

double SpriteObject::frameMs() const {
    // A 1000 ms run of 4 frames gives 250 ms each, or 125 at timeScale 2. The floor keeps a zero
    // or negative timeScale from dividing by zero or running backwards.
    double perFrame = current_.time > 0 && numFrames() > 0 ? current_.time / numFrames()
                                                            : Runtime::get().frameIntervalMs();
    return perFrame / std::max(timeScale, 1e-6);
}

void SpriteObject::play() {
    if (playing_ || numFrames() == 0) return;
    playing_ = true;
    // Time spent paused is not caught up: the shown frame starts its full duration again.
    startMs_ = Runtime::get().getTimer();
    Runtime::get().service<SpriteDriver>().add(std::static_pointer_cast<SpriteObject>(shared_from_this()));
    emit("began");
}

void SpriteObject::pause() { playing_ = false; }

void SpriteObject::setFrame(int f) {
    show(f);
    startMs_ = Runtime::get().getTimer();
}

void SpriteObject::emit(const char* phase) {
    dispatchEvent("sprite", Value::object({{"name", "sprite"},
                                           {"phase", phase},
                                           {"sequence", current_.name},
                                           {"frame", frame_ix_}}));
}

void SpriteObject::update(double now) {
    int n = numFrames();
    if (!playing_ || n < 1) return;
    double ms = frameMs();
    bool bounce = current_.loopDirection == "bounce";
    // Step through every frame that fell due, so none of the events is skipped.
    while (playing_ && now - startMs_ >= ms - 1e-9) {
        // Advancing by ms rather than to now keeps the remainder: 250 ms late at 100 ms per frame
        // makes two steps and carries 50 over.
        startMs_ += ms;
        int next = frame_ix_ + step_;
        if (next >= 1 && next <= n) {
            show(next);
            emit("next");
            continue;
        }
        // The end of one run.
        ++loopsDone_;
        // In a bounce each direction counts as one run, so there and back uses up two.
        if (current_.loopCount > 0 && loopsDone_ >= current_.loopCount) {
            playing_ = false;
            emit("ended");
            return;
        }
        if (bounce) {
            // The end frame is not repeated: three frames go 1, 2, 3, 2, 1, 2. With a single
            // frame, show() clamps back to 1.
            step_ = -step_;
            show(frame_ix_ + step_);
        } else {
            show(1);
        }
        emit("loop");
    }
}

std::shared_ptr<SpriteObject> newSprite(const GroupPtr& parent, const SheetPtr& sheet,
                                        std::vector<SpriteSequence> sequences) {
    return place(parent, std::make_shared<SpriteObject>(sheet, std::move(sequences)));
}

}  // namespace engine::display
