/*
 * Checks loading, channel playback, fades and device output against small WAV files that the tests
 * write byte by byte. Sample values follow a known count, so what a sound or a stream reads back
 * can be compared with exact numbers. Playback is driven by the runtime's clock: a test starts a
 * sound, advances the time and then looks at channels, volumes and completion events, without
 * waiting in real time. Channels and history belong to the audio module, not to a test, so the
 * fixture resets the runtime before and after each one.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"

using namespace engine;
namespace au = engine::audio;
namespace fs = std::filesystem;

namespace {

// WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and comes out as 40 1F
// 00 00.
void put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

// A WAV file of `frames` frames; samples count up so reads can be checked.
// claimedData lets a test lie about the data size.
std::string wav(int rate, int channels, int bits, int frames, int64_t claimedData = -1) {
    std::string data;
    for (int f = 0; f < frames * channels; ++f) {
        // 8-bit WAV samples are unsigned with silence at 128, so these run from 128 to 227 and
        // start over. Wider ones are written as 16-bit values, f * 3, which makes sample 1 read
        // back as 3. The count f runs over samples, so in a stereo file left and right differ.
        if (bits == 8)
            data.push_back(static_cast<char>(128 + (f % 100)));
        else
            put16(data, static_cast<uint16_t>(f * 3));
    }
    std::string fmt;
    put16(fmt, 1);
    put16(fmt, static_cast<uint16_t>(channels));
    put32(fmt, static_cast<uint32_t>(rate));
    put32(fmt, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(fmt, static_cast<uint16_t>(channels * bits / 8));
    put16(fmt, static_cast<uint16_t>(bits));
    std::string out = "RIFF";
    put32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
    out += "WAVE";
    out += "LIST";  // an unrelated chunk before the format
    // The size says 3 but 4 bytes follow, because RIFF chunks start at even offsets. A reader that
    // skips only 3 lands on the pad byte and never finds "fmt ".
    put32(out, 3);
    out += "abc";
    out.push_back('\0');  // pad byte of the odd chunk
    out += "fmt ";
    put32(out, static_cast<uint32_t>(fmt.size()));
    out += fmt;
    out += "data";
    put32(out, static_cast<uint32_t>(claimedData >= 0 ? claimedData : static_cast<int64_t>(data.size())));
    out += data;
    return out;
}

}  // namespace

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
        // The test's own name is part of the path, so tests of this fixture running side by side
        // do not touch each other's files.
        dir = fs::temp_directory_path() /
              ("tarvel-audio-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(dir);
        // One second of mono 16-bit sound at 8 kHz.
        tone = write("tone.wav", wav(8000, 1, 16, 8000));
    }
    void TearDown() override {
        Runtime::reset(true);  // drop the audio state before its files
        fs::remove_all(dir);
    }
    std::string write(const std::string& name, const std::string& bytes) {
        std::string p = (dir / name).string();
        // The unnamed stream is flushed and closed at the end of this statement, so the file is
        // complete when its path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p;
    }
    fs::path dir;
    std::string tone;
};

// A data size larger than the file is not an error: claims-more.wav promises 1 << 30 bytes but
// holds 20, and loads as 10 frames of 2 bytes. A refused file gives null, and lastError() has to
// name it.
TEST_F(AudioTest, LoaderAcceptsWavVariantsAndRefusesBadFiles) {
    struct Case {
        const char* name;
        std::string bytes;
        int64_t frames;  // -1: refused
    } cases[] = {
        {"mono16.wav", wav(22050, 1, 16, 100), 100},
        {"stereo8.wav", wav(44100, 2, 8, 50), 50},
        {"claims-more.wav", wav(8000, 1, 16, 10, 1 << 30), 10},  // cut to the file
        {"garbage.wav", "RIFF1234WAVEjunk", -1},
        {"empty.wav", "", -1},
        {"bits12.wav", wav(8000, 1, 12, 10), -1},
        {"six-channels.wav", wav(8000, 6, 16, 10), -1},
    };
    for (auto& c : cases) {
        std::string p = write(c.name, c.bytes);
        auto s = au::loadSound(p);
        if (c.frames < 0) {
            EXPECT_EQ(s, nullptr) << c.name;
            EXPECT_NE(au::lastError().find(c.name), std::string::npos) << au::lastError();
        } else {
            ASSERT_NE(s, nullptr) << c.name << ": " << au::lastError();
            EXPECT_EQ(s->frames, c.frames) << c.name;
        }
    }
    EXPECT_EQ(au::loadSound((dir / "missing.wav").string()), nullptr);
    // Channels count from 1, so play() can return 0 for "nothing started".
    EXPECT_EQ(au::play(nullptr), 0);
}

TEST_F(AudioTest, StreamReadsTheSameSamplesFromItsFile) {
    auto whole = au::loadSound(tone);
    auto stream = au::loadStream(tone);
    ASSERT_TRUE(whole && stream);
    EXPECT_TRUE(stream->isStream);
    EXPECT_TRUE(stream->pcm.empty());
    // 8000 frames at 8000 frames a second last 1000 ms.
    EXPECT_DOUBLE_EQ(stream->durationMs(), 1000);
    EXPECT_EQ(stream->read(7990, 100), whole->read(7990, 100));  // cut at the end
    EXPECT_EQ(stream->read(7990, 100).size(), 10u);
    EXPECT_EQ(whole->read(1, 1).at(0), 3);
}

TEST_F(AudioTest, PlayTakesFreeChannelsAndCompletesOnTheClock) {
    auto s = au::loadSound(tone);
    std::vector<au::CompletionEvent> done;
    au::PlayOptions o;
    o.onComplete = [&](const au::CompletionEvent& e) { done.push_back(e); };
    EXPECT_EQ(au::play(s, o), 1);
    EXPECT_EQ(au::play(s), 2);
    au::PlayOptions busy;
    busy.channel = 1;
    // A channel asked for by number is not swapped for a free one: the play is refused even though
    // others are idle.
    EXPECT_EQ(au::play(s, busy), 0);  // channel 1 is playing
    runtime().advance(990);
    EXPECT_TRUE(done.empty());
    runtime().advance(30);
    ASSERT_EQ(done.size(), 1u);
    EXPECT_EQ(done[0].channel, 1);
    EXPECT_TRUE(done[0].completed);
    EXPECT_FALSE(au::isChannelActive(1));
    EXPECT_EQ(au::freeChannel(), 1);
}

TEST_F(AudioTest, PauseHoldsThePlayTimeAndStopReportsNotCompleted) {
    auto s = au::loadSound(tone);
    bool completed = true;
    au::PlayOptions o;
    // One loop means one repeat, so the sound lasts 2000 ms. It plays 500, the 5000 spent paused
    // do not count, 1400 more make 1900 and it still plays, and the last 200 pass the end.
    o.loops = 1;  // two seconds in all
    o.onComplete = [&](const au::CompletionEvent& e) { completed = e.completed; };
    int c = au::play(s, o);
    runtime().advance(500);
    EXPECT_EQ(au::pause(c), 1);
    EXPECT_EQ(au::pause(c), 0);
    runtime().advance(5000);
    EXPECT_TRUE(au::isChannelPaused(c));
    EXPECT_EQ(au::resume(c), 1);
    runtime().advance(1400);
    EXPECT_TRUE(au::isChannelPlaying(c));
    runtime().advance(200);
    EXPECT_FALSE(au::isChannelActive(c));
    EXPECT_TRUE(completed);

    c = au::play(s, o);
    // Without a channel stop() ends them all and returns how many it stopped. The callback has run
    // by the next line, with no advance of the clock, and the second stop() finds nothing left.
    EXPECT_EQ(au::stop(), 1);
    EXPECT_FALSE(completed);
    EXPECT_EQ(au::stop(), 0);
}

TEST_F(AudioTest, FadeOutRunsOnTheRuntimeClockAndTheVolumeCanBeRestored) {
    auto s = au::loadSound(tone);
    au::PlayOptions o;
    o.loops = -1;
    int c = au::play(s, o);
    ASSERT_TRUE(au::setVolume(0.8, c));
    // What the sound player does for a "fadeout" option.
    const double before = au::getVolume(c);
    EXPECT_EQ(au::fadeOut(c, 500), 1);
    // The fade and this timer fall due at the same 500 ms. The checks below need the fade to end
    // first; if its last step came after the restore, the channel would be left at 0.
    runtime().performWithDelay(500, [&](const TimerEvent&) { au::setVolume(before, c); });

    runtime().advance(250);
    // Half of the fade is over, so half of 0.8 is left.
    EXPECT_NEAR(au::getVolume(c), 0.4, 0.02);
    EXPECT_TRUE(au::isChannelPlaying(c));
    runtime().advance(249);
    EXPECT_TRUE(au::isChannelActive(c));
    runtime().advance(1);
    EXPECT_FALSE(au::isChannelActive(c));  // the fade stops the channel
    EXPECT_DOUBLE_EQ(au::getVolume(c), 0.8);

    au::PlayOptions again;
    again.channel = c;
    // The channel is free again after the fade, and a new play keeps the volume set on the channel
    // instead of going back to full.
    EXPECT_EQ(au::play(s, again), c);
    EXPECT_DOUBLE_EQ(au::getVolume(c), 0.8);

    std::vector<std::string> actions;
    for (auto& r : au::history()) actions.push_back(r.action);
    // The history holds calls, not effects: the stop that ends the fade has no entry. For fadeOut
    // the value is its length in ms, and its time is 0 because the clock had not moved yet.
    EXPECT_EQ(actions, (std::vector<std::string>{"play", "setVolume", "fadeOut", "setVolume", "play"}));
    EXPECT_DOUBLE_EQ(au::history()[2].value, 500);
    EXPECT_DOUBLE_EQ(au::history()[2].time, 0);
}

TEST_F(AudioTest, FadeWithoutRestoreLeavesTheChannelSilent) {
    int c = au::play(au::loadSound(tone));
    au::fadeOut(c, 100);
    runtime().advance(200);
    EXPECT_DOUBLE_EQ(au::getVolume(c), 0);
}

TEST_F(AudioTest, VolumesAreClampedAndChannelsChecked) {
    EXPECT_TRUE(au::setVolume(1.7));
    EXPECT_DOUBLE_EQ(au::getVolume(), 1);
    // A volume out of range is clamped and still counts as success, also on a channel where
    // nothing plays. Only a channel number out of range is refused.
    EXPECT_TRUE(au::setVolume(-1, 3));
    EXPECT_DOUBLE_EQ(au::getVolume(3), 0);
    EXPECT_FALSE(au::setVolume(0.5, 33));
    EXPECT_EQ(au::stop(99), 0);
    EXPECT_FALSE(au::isChannelActive(0));
}

TEST_F(AudioTest, AllChannelsBusyRefusesAnotherPlay) {
    auto s = au::loadSound(tone);
    for (int i = 1; i <= au::kChannelCount; ++i) EXPECT_EQ(au::play(s), i);
    EXPECT_EQ(au::play(s), 0);
    // Disposing of a sound also frees the channels that were playing it.
    au::dispose(s);
    EXPECT_EQ(au::freeChannel(), 1);
}

TEST_F(AudioTest, DeviceRunMixesWithoutFailing) {
    // With the dummy driver the device opens; without any it must fail softly.
    bool open = au::openDevice();
    // Both outcomes are fine as long as the return value and deviceOpen() agree; the plays below
    // go ahead either way.
    EXPECT_EQ(open, au::deviceOpen());
    auto music = au::loadStream(tone);
    au::PlayOptions o;
    o.fadeInMs = 100;
    o.loops = -1;
    au::play(music, o);
    // 3000 frames at 44100 Hz last about 68 ms, so this sound ends while the looped stream plays
    // on. The two also differ in rate, width and channel count.
    au::play(au::loadSound(write("st.wav", wav(44100, 2, 8, 3000))));
    runtime().advance(1500);
    au::closeDevice();
    EXPECT_FALSE(au::deviceOpen());
}

// 24-bit and float samples come out as the same 16-bit values from memory and
// from a stream; a whole sound too large for memory is refused with a reason.
TEST_F(AudioTest, WideFormatsDecodeAlikeAndOversizedSoundsAreRefused) {
    // Format 1 is integer PCM and 3 is IEEE float. Unlike wav(), this takes ready sample bytes,
    // always mono at 8000 Hz.
    auto header = [](int format, int bits, const std::string& data) {
        std::string fmt;
        put16(fmt, static_cast<uint16_t>(format));
        put16(fmt, 1);
        put32(fmt, 8000);
        put32(fmt, static_cast<uint32_t>(8000 * bits / 8));
        put16(fmt, static_cast<uint16_t>(bits / 8));
        put16(fmt, static_cast<uint16_t>(bits));
        std::string out = "RIFF";
        put32(out, static_cast<uint32_t>(4 + 8 + fmt.size() + 8 + data.size()));
        out += "WAVE";
        out += "fmt ";
        put32(out, static_cast<uint32_t>(fmt.size()));
        out += fmt + "data";
        put32(out, static_cast<uint32_t>(data.size()));
        return out + data;
    };
    std::string pcm24, flt;
    for (int v : {0, 0x4000, -0x4000}) {
        // Shifting by 8 turns a 16-bit value into its 24-bit equal: 0x4000 becomes 0x400000,
        // written as 00 00 40. The cast to unsigned comes first so that the shift is also well
        // defined for -0x4000, which gives 00 00 C0.
        const uint32_t w = static_cast<uint32_t>(v) << 8;
        pcm24.append({char(w & 0xFF), char((w >> 8) & 0xFF), char((w >> 16) & 0xFF)});
        float f = static_cast<float>(v) / 32768.0f;
        char b[4];
        std::memcpy(b, &f, 4);
        flt.append(b, 4);
    }
    for (auto& [name, bytes] : {std::pair<std::string, std::string>{"p24.wav", header(1, 24, pcm24)},
                                {"f32.wav", header(3, 32, flt)}}) {
        std::string p = write(name, bytes);
        auto whole = au::loadSound(p);
        auto stream = au::loadStream(p);
        ASSERT_TRUE(whole && stream) << name << ": " << au::lastError();
        ASSERT_EQ(whole->frames, 3) << name;
        const auto got = whole->read(0, 3);
        EXPECT_EQ(got, stream->read(0, 3)) << name;
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ(got[0], 0);
        // The float 0.5 may come out as 16383 or 16384 depending on the scale and rounding used,
        // hence the tolerance. Memory and stream still have to match exactly.
        EXPECT_NEAR(got[1], 0x4000, 2) << name;
        EXPECT_NEAR(got[2], -0x4000, 2) << name;
    }
    // A sparse file: the header says 65 MiB of samples and the file holds them.
    std::string big = write("big.wav", wav(8000, 1, 16, 0, int64_t(65) << 20));
    // The data chunk is the last one in the file, so growing the file adds zero samples to it, and
    // the size claimed in the header becomes true.
    fs::resize_file(big, fs::file_size(big) + (uint64_t(65) << 20));
    EXPECT_EQ(au::loadSound(big), nullptr);
    EXPECT_NE(au::lastError().find("too large"), std::string::npos) << au::lastError();
    auto music = au::loadStream(big);
    ASSERT_NE(music, nullptr) << au::lastError();
    // 65 MiB is 68157440 bytes, which at 2 bytes a frame makes 34078720 frames. The stream takes
    // the size that the whole load refused.
    EXPECT_EQ(music->frames, (int64_t(65) << 20) / 2);
}
