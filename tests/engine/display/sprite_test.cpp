/*
 * Plays sprite sequences by moving the runtime's clock forward by hand, then compares the frame
 * and the logged phases with the step that time should have reached. The fixture writes one sheet,
 * and its mascot function builds a sprite whose first sequence the tests vary by loop count and
 * direction. Frame numbers start at 1 and count within the sequence, while sheetFrame gives the
 * number within the whole sheet.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include <stb_image_write.h>

#include "engine/core/Runtime.h"
#include "engine/display/Sprite.h"

using namespace engine;
using namespace engine::display;
namespace fs = std::filesystem;

namespace {

class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        root_ = fs::temp_directory_path() / ("sprite_test_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        engine::system::setDataRoot(root_.string());
        // The mascot's layout: 30 frames of 25 x 25, ten a row.
        std::vector<unsigned char> px(250 * 75 * 4, 255);
        std::string path = engine::system::pathForFile("mascot.png", BaseDir::Temporary);
        stbi_write_png(path.c_str(), 250, 75, 4, px.data(), 250 * 4);
        SheetOptions o;
        o.frameWidth = 25;
        o.frameHeight = 25;
        o.numFrames = 30;
        sheet_ = newImageSheet("mascot.png", BaseDir::Temporary, o);
    }
    void TearDown() override { fs::remove_all(root_); }

    std::shared_ptr<SpriteObject> mascot(int loopCount = 0, const std::string& direction = "forward") {
        // The two numbers after the name are the first sheet frame and the count of frames,
        // followed by the time of one whole run. anim_1 shows 9 frames in 1800 ms, which is 200 ms
        // a frame.
        std::vector<SpriteSequence> seqs = {
            {"anim_1", 1, 9, {}, 1800, loopCount, direction},
            {"anim_2", 11, 20, {}, 1700, 0, "forward"},
            {"anim_3", 21, 30, {}, 1700, 0, "forward"},  // asks for more frames than the sheet holds
        };
        auto s = newSprite(nullptr, sheet_, seqs);
        // The listener writes to the fixture, so the phases of a whole test collect in one list in
        // the order they happened.
        s->addEventListener("sprite", [this](const Value& e) {
            phases_.push_back(e.get("phase").asText());
            return false;
        });
        return s;
    }
    SheetPtr sheet_;
    std::vector<std::string> phases_;
    fs::path root_;
};

TEST_F(SpriteTest, PlaysFramesOnTheClockAndLoops) {
    auto s = mascot();
    EXPECT_EQ(s->sequence(), "anim_1");
    EXPECT_DOUBLE_EQ(s->width(), 25);
    s->play();
    EXPECT_EQ(phases_, std::vector<std::string>{"began"});
    // 810 ms hold four full steps of 200 ms, so frame 1 becomes frame 5. The extra 10 ms keep the
    // check away from the exact moment of a change.
    runtime().advance(200 * 4 + 10);  // 200 ms a frame
    EXPECT_EQ(s->frameIndex(), 5);
    EXPECT_EQ(s->sheetFrame(), 5);
    // The clock is now at 1810 ms, which is nine steps. Frame 9 is the last, so the ninth step
    // wraps round to frame 1.
    runtime().advance(1000);  // past the end of the run
    EXPECT_EQ(s->frameIndex(), 1);
    EXPECT_NE(std::find(phases_.begin(), phases_.end(), "loop"), phases_.end());
    EXPECT_TRUE(s->isPlaying());

    s->pause();
    int at = s->frameIndex();
    runtime().advance(1000);
    EXPECT_EQ(s->frameIndex(), at);
}

TEST_F(SpriteTest, ACountedLoopEndsOnItsLastFrame) {
    auto s = mascot(1);
    s->play();
    runtime().advance(5000);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(s->frameIndex(), 9);
    EXPECT_EQ(phases_.back(), "ended");
    // Nine frames have eight changes between them, and the end of the run counts as "ended"
    // instead of a ninth "next".
    EXPECT_EQ(std::count(phases_.begin(), phases_.end(), "next"), 8);
}

TEST_F(SpriteTest, BounceRunsBackAgain) {
    auto s = mascot(2, "bounce");
    s->play();
    // Eight steps reach frame 9. Three more run backwards through 8 and 7 to 6, so the last frame
    // is not shown twice.
    runtime().advance(200 * 8 + 10);
    EXPECT_EQ(s->frameIndex(), 9);
    runtime().advance(200 * 3);
    EXPECT_EQ(s->frameIndex(), 6);
}

TEST_F(SpriteTest, SequencesAndFramesAreChosenSafely) {
    auto s = mascot();
    s->setSequence("anim_3");
    // Thirty frames from 21 on would run to 50, but the sheet ends at 30, so the sequence is cut
    // to ten.
    EXPECT_EQ(s->numFrames(), 10);  // frames 21 to 30 only
    EXPECT_EQ(s->sheetFrame(), 21);
    // Numbers out of range are clamped to the nearest end: 99 becomes 10 and 0 becomes 1.
    s->setFrame(99);
    EXPECT_EQ(s->frameIndex(), 10);
    EXPECT_EQ(s->sheetFrame(), 30);
    s->setFrame(0);
    EXPECT_EQ(s->frameIndex(), 1);
    // An unknown name leaves the current sequence in place.
    s->setSequence("no such");
    EXPECT_EQ(s->sequence(), "anim_3");
    EXPECT_FALSE(s->isPlaying());

    // A removed sprite stops taking time.
    s->play();
    s->removeSelf();
    runtime().advance(1000);
    EXPECT_EQ(s->frameIndex(), 1);
}

}  // namespace
