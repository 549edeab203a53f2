#pragma once
// Sound playback on numbered channels: sounds loaded whole into memory, music
// streamed from its file, with per-channel and master volume, pause, resume and
// fades. Channel state runs on the runtime clock, so fades and completions are
// exact on the virtual clock; every request is also recorded for tests. The
// window run opens an SDL2 output device that plays the same state.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::audio {

constexpr int kChannelCount = 32;  // channels are numbered 1..32

// A loaded sound or an opened stream. PCM is kept as signed 16-bit samples.
class Sound {
public:
    std::string path;
    bool isStream = false;
    int sampleRate = 0;
    int channels = 0;          // 1 or 2
    int64_t frames = 0;        // samples per channel
    double durationMs() const { return sampleRate > 0 ? frames * 1000.0 / sampleRate : 0; }

    // Interleaved samples of frames [first, first + count), read from memory or
    // from the file of a stream; frames past the end are not returned.
    std::vector<int16_t> read(int64_t first, int64_t count) const;

    // Set by the loader.
    std::vector<int16_t> pcm;   // whole sounds
    int64_t dataOffset = 0;     // streams: where the samples start in the file
    int bitsPerSample = 16;     // streams: 8, 16, 24, 32 (PCM) or 32 (float)
    bool isFloat = false;
};
using SoundHandle = std::shared_ptr<Sound>;

// WAV files (PCM 8/16/24/32-bit, 32-bit float, mono or stereo). Both answer
// nullptr for a missing or unreadable file; lastError() tells why.
SoundHandle loadSound(const std::string& path);
SoundHandle loadStream(const std::string& path);
const std::string& lastError();

struct CompletionEvent {
    int channel = 0;
    SoundHandle handle;
    bool completed = false;  // false when stopped or faded out before the end
};

struct PlayOptions {
    int channel = 0;       // 0: the lowest free channel
    int loops = 0;         // extra repeats; -1 forever
    double durationMs = 0; // play at most this long; 0: no limit
    double fadeInMs = 0;   // from silence to the channel's volume
    std::function<void(const CompletionEvent&)> onComplete;
};

// Answers the channel the sound plays on, or 0 when it cannot play (no sound,
// no free channel, or the asked channel is busy).
int play(const SoundHandle& sound, PlayOptions options = {});
// Each answers the number of channels affected; channel 0 means every channel.
int stop(int channel = 0);
int pause(int channel = 0);
int resume(int channel = 0);
// Lowers the channel's volume to 0 over timeMs, then stops it. The channel's
// volume stays at 0 afterwards, as the platform's does.
int fadeOut(int channel = 0, double timeMs = 1000);
// Volume 0..1 (clamped). Channel 0 is the master volume.
bool setVolume(double volume, int channel = 0);
double getVolume(int channel = 0);
bool isChannelActive(int channel);  // playing or paused
bool isChannelPlaying(int channel);
bool isChannelPaused(int channel);
int freeChannel();  // lowest free channel, 0 when all are busy
// Stops every channel playing the sound; the handle is then inert.
void dispose(const SoundHandle& sound);

// What was asked, in order: "play", "stop", "pause", "resume", "fadeOut",
// "setVolume", "complete".
struct Record {
    double time = 0;   // runtime ms
    std::string action;
    int channel = 0;
    std::string sound;  // the sound's path
    double volume = 0;  // the channel's (or master's) volume after the action
    double value = 0;   // fadeOut: its time; play: loops
};
const std::vector<Record>& history();

// The window run's output. Failure to open (no sound card) is not fatal: the
// channels keep working silently. Safe to call more than once.
bool openDevice();
void closeDevice();
bool deviceOpen();

}  // namespace engine::audio
