// The sound player: switches, fade-out with the volume restored, music restarts.
#include <gtest/gtest.h>

#include "Libs/AudioManager.h"
#include "Libs/Wrapper/Toast.h"
#include "Libs/Wrapper/Vibrator.h"
#include "engine/audio/Audio.h"
#include "engine/native/Native.h"
#include "engine/testing/Harness.h"

namespace {

namespace au = engine::audio;

// Each test gets its own harness and registers the same short lists, so the names "button",
// "complete" and "theme" are the ones that can play.
class AudioManagerTest : public ::testing::Test {
protected:
    // Sets the sound switch alone; the music switch keeps its default, which
    // PlayMusicTwiceRestartsIt expects to be off.
    void init(bool sound) {
        AudioManager::InitOptions o;
        o.canPlaySound = sound;
        o.soundList = {{"button", "Assets/Sounds/action-button.wav"}, {"complete", "Assets/Sounds/royal-fanfare.wav"}};
        o.musicList = {{"theme", "Assets/Sounds/royal-fanfare.wav"}};
        AudioManager::init(o);
    }
    engine::testing::Harness h;
};

// The switch takes effect on the next playSound call without another init, and 0 means that
// nothing was started. The last check runs with the switch on, so its 0 comes from the unknown
// name.
TEST_F(AudioManagerTest, TheSoundSwitchDecides) {
    init(false);
    EXPECT_EQ(AudioManager::playSound("button"), 0);
    AudioManager::enableSound(true);
    EXPECT_GT(AudioManager::playSound("button"), 0);
    AudioManager::enableSound(false);
    EXPECT_EQ(AudioManager::playSound("button"), 0);
    AudioManager::enableSound(true);
    EXPECT_EQ(AudioManager::playSound("never-registered"), 0);
}

TEST_F(AudioManagerTest, FadeOutRestoresTheChannelVolume) {
    init(true);
    au::setVolume(0.8, 3);
    AudioManager::PlayOptions o;
    o.channel = 3;
    o.fadeout = 500;
    ASSERT_EQ(AudioManager::playSound("complete", o), 3);
    // 250 ms is half of the 500 ms fade; the next 300 make 550, past its end, when the channel
    // must be back at 0.8 or later sounds on it would stay quiet.
    h.advance(250);
    EXPECT_LT(au::getVolume(3), 0.8);
    h.advance(300);
    EXPECT_DOUBLE_EQ(au::getVolume(3), 0.8);
    AudioManager::PlayOptions again;
    again.channel = 3;
    EXPECT_EQ(AudioManager::playSound("button", again), 3);
    EXPECT_DOUBLE_EQ(au::getVolume(3), 0.8);
}

TEST_F(AudioManagerTest, PlayMusicTwiceRestartsIt) {
    init(false);
    EXPECT_EQ(AudioManager::playMusic("theme"), 0);
    AudioManager::enableMusic(true);
    int first = AudioManager::playMusic("theme");
    ASSERT_GT(first, 0);
    h.advance(300);
    int second = AudioManager::playMusic("theme");
    ASSERT_GT(second, 0);
    int playing = 0;
    // Channels count from 1. Two successful starts must leave one playing channel, so the restart
    // has stopped the first.
    for (int c = 1; c <= au::kChannelCount; ++c) playing += au::isChannelPlaying(c);
    EXPECT_EQ(playing, 1);
}

TEST_F(AudioManagerTest, ToastShowsNothingAndVibratorPassesThrough) {
    Toast::show("Правильно!", {"short", "TopCenter"});
    EXPECT_TRUE(engine::native::toasts().empty());
    EXPECT_TRUE(Vibrator::hasVibrator());
    Vibrator::vibrate();
    EXPECT_EQ(engine::native::vibrationCount(), 1);
}

}  // namespace
