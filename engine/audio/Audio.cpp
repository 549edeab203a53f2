/*
 * Plays sounds on a fixed set of channels timed by the runtime's clock, with an SDL device as an
 * optional outlet: starts, fades and completions go on the same when no device is open. The public
 * functions work on one AudioState held by the runtime, and those that read or change channels
 * first call update(), so they never act on a sound that has already run out. Once a frame the
 * state is updated and then fed, which mixes the active channels a little ahead of the clock and
 * queues the result. A channel completes when its position on the clock reaches its end, not when
 * the device reports it.
 */
#include "engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/core/Runtime.h"

namespace engine::audio {
namespace {

constexpr int kPhase = Runtime::PhaseTransitions + 5;
constexpr int kOutRate = 44100;
constexpr double kLeadMs = 80;  // how far ahead of the clock the device is fed

struct Channel {
    SoundHandle sound;
    bool active = false;
    bool paused = false;
    double volume = 1;
    double playedMs = 0;     // play time before resumedAt
    double resumedAt = 0;    // runtime ms of the last start or resume
    double endMs = -1;       // play time at which it completes; < 0 never
    double fadeInMs = 0;
    // Fade-out in runtime ms; fadeFrom is the volume when it began.
    bool fading = false;
    double fadeStart = 0, fadeTime = 0, fadeFrom = 0;
    std::function<void(const CompletionEvent&)> onComplete;

    // With 500 ms played before a resume at 2000, the position at 2300 is 800. While paused it
    // stays at playedMs.
    double position(double now) const { return playedMs + (paused ? 0 : now - resumedAt); }
};

struct AudioState {
    std::array<Channel, kChannelCount + 1> ch;  // [0] unused
    double master = 1;
    std::vector<Record> log;
    SDL_AudioDeviceID device = 0;
    // Kept apart from device because the subsystem may be up although opening a device failed; a
    // later try then skips the initialisation.
    bool sdlInit = false;
    int phaseId = 0;

    AudioState() {
        // The update comes first, so the mix uses current volumes and leaves out channels that
        // have just ended.
        phaseId = runtime().addFramePhase(kPhase, [this] {
            update();
            feed();
        });
    }
    ~AudioState() {
        // The device has to be closed before the subsystem it belongs to is shut down.
        if (device) SDL_CloseAudioDevice(device);
        if (sdlInit) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    // Channel 0 stands for the master volume. The sound's path is read from the channel, so a
    // record must be made before finish() clears it.
    void record(const char* action, int c, double value = 0) {
        Record r;
        r.time = runtime().getTimer();
        r.action = action;
        r.channel = c;
        if (c > 0 && ch[c].sound) r.sound = ch[c].sound->path;
        r.volume = c > 0 ? ch[c].volume : master;
        r.value = value;
        log.push_back(std::move(r));
    }

    // Ends a channel; the listener runs after the channel is free, so it may
    // start the next sound there.
    void finish(int c, bool completed) {
        Channel& k = ch[c];
        // A channel that has already ended is left alone, so a listener runs at most once for each
        // play.
        if (!k.active) return;
        CompletionEvent ev{c, k.sound, completed};
        // Moved out and called last, because the listener may call play() on this channel and so
        // replace k.onComplete while it is running.
        auto fn = std::move(k.onComplete);
        if (completed) record("complete", c);
        k.active = false;
        k.paused = false;
        k.fading = false;
        k.sound.reset();
        k.onComplete = nullptr;
        if (fn) runtime().guard([&] { fn(ev); });
    }

    // Brings fades and completions up to the current time.
    void update() {
        const double now = runtime().getTimer();
        for (int c = 1; c <= kChannelCount; ++c) {
            Channel& k = ch[c];
            if (!k.active) continue;
            if (k.fading) {
                // A fade time of 0 counts as already over, which also avoids dividing by zero.
                const double t = k.fadeTime > 0 ? (now - k.fadeStart) / k.fadeTime : 1;
                // Worked out from fadeFrom each time, so uneven frames add no error: from 0.8 over
                // 1000 ms, the volume after 250 ms is 0.6.
                k.volume = std::max(0.0, k.fadeFrom * (1 - std::min(1.0, t)));
                if (t >= 1) {
                    k.volume = 0;
                    finish(c, false);
                    // The listener may have started a new sound here, so the end check below must
                    // not go on with this channel.
                    continue;
                }
            }
            if (k.endMs >= 0 && k.position(now) >= k.endMs) finish(c, true);
        }
    }

    double fadeInGain(const Channel& k, double pos) const {
        // A straight rise: 50 ms into a 200 ms fade-in gives 0.25.
        return k.fadeInMs > 0 && pos < k.fadeInMs ? pos / k.fadeInMs : 1;
    }

    // Mixes what the device will need next and queues it.
    void feed() {
        if (!device) return;
        // Two lanes of two bytes at 44,100 frames a second make 176.4 bytes per ms.
        const double bytesPerMs = kOutRate * 2 * sizeof(int16_t) / 1000.0;
        const double queuedMs = SDL_GetQueuedAudioSize(device) / bytesPerMs;
        if (queuedMs >= kLeadMs) return;
        // Tops the queue up to the lead only: with 30 ms queued, the missing 50 ms are 2205
        // frames.
        const int frames = static_cast<int>((kLeadMs - queuedMs) * kOutRate / 1000.0);
        if (frames <= 0) return;
        const double now = runtime().getTimer();
        const double startMs = now + queuedMs;  // the first sample to mix plays then
        // Channels are summed as floats and limited once at the end, so the order in which they
        // are added doesn't matter.
        std::vector<float> mix(static_cast<size_t>(frames) * 2, 0.f);
        for (int c = 1; c <= kChannelCount; ++c) {
            const Channel& k = ch[c];
            // An empty sound is skipped because mixChannel takes the position modulo the sound's
            // length.
            if (!k.active || k.paused || !k.sound || k.sound->frames == 0) continue;
            mixChannel(k, now, startMs, frames, mix);
        }
        std::vector<int16_t> out(mix.size());
        // Clamped before the conversion, so a sum louder than full scale stops at the limit
        // instead of overflowing 16 bits.
        for (size_t i = 0; i < mix.size(); ++i)
            out[i] = static_cast<int16_t>(std::clamp(mix[i] * static_cast<float>(master), -1.f, 1.f) * 32767.f);
        SDL_QueueAudio(device, out.data(), static_cast<Uint32>(out.size() * sizeof(int16_t)));
    }

    void mixChannel(const Channel& k, double now, double startMs, int frames, std::vector<float>& mix) const {
        const Sound& s = *k.sound;
        const double soundMs = s.durationMs();
        // The block plays after what is already queued, so it starts further into the sound:
        // position 500 with 30 ms queued gives 530.
        const double pos0 = k.position(now) + (startMs - now);
        const double srcPerOut = static_cast<double>(s.sampleRate) / kOutRate;
        // Source frames this block touches, read once (streams read from the file).
        const double first = std::fmod(std::max(0.0, pos0), soundMs) * s.sampleRate / 1000.0;
        // The two extra frames cover the rounding down and the neighbour i + 1 that interpolation
        // reads.
        const int64_t need = static_cast<int64_t>(frames * srcPerOut) + 2;
        const int64_t base = static_cast<int64_t>(first);
        std::vector<int16_t> src = s.read(base, need);
        std::vector<int16_t> wrap;
        const bool loops = k.endMs < 0 || k.endMs > soundMs;
        // When the read stops short at the sound's end, a repeating sound goes on from its
        // beginning, so the block has no gap at the seam.
        if (loops && static_cast<int64_t>(src.size()) / s.channels < need) wrap = s.read(0, need);
        const int64_t have = static_cast<int64_t>(src.size()) / s.channels;
        // Looks i up in src, then in wrap, and answers silence past both.
        auto sample = [&](int64_t i, int lane) -> float {
            // Both output lanes of a mono sound read its single lane.
            const int l = std::min(lane, s.channels - 1);
            if (i < have) return src[static_cast<size_t>(i * s.channels + l)] / 32768.f;
            const int64_t j = i - have;
            if (j < static_cast<int64_t>(wrap.size()) / s.channels)
                return wrap[static_cast<size_t>(j * s.channels + l)] / 32768.f;
            return 0.f;
        };
        for (int f = 0; f < frames; ++f) {
            const double pos = pos0 + f * 1000.0 / kOutRate;
            // Stops inside the block, so a sound with a set end isn't heard past it although it is
            // mixed ahead.
            if (k.endMs >= 0 && pos >= k.endMs) break;
            double gain = k.volume * fadeInGain(k, pos);
            if (k.fading && k.fadeTime > 0) {
                const double t = (startMs + f * 1000.0 / kOutRate - k.fadeStart) / k.fadeTime;
                // k.volume changes only once per update, so a fade is worked out anew for each
                // output frame from fadeFrom; otherwise the volume would fall in steps.
                gain = k.fadeFrom * std::max(0.0, 1 - t) * fadeInGain(k, pos);
            }
            // Counts from base and keeps the fraction cut off there, so sounds of other sample
            // rates line up from block to block.
            const double idx = (first - base) + f * srcPerOut;
            const int64_t i = static_cast<int64_t>(idx);
            const float frac = static_cast<float>(idx - i);
            for (int lane = 0; lane < 2; ++lane) {
                // Blends the two nearest source frames: an index of 3.25 takes 0.75 of frame 3 and
                // 0.25 of frame 4.
                const float v = sample(i, lane) * (1 - frac) + sample(i + 1, lane) * frac;
                mix[static_cast<size_t>(f) * 2 + lane] += v * static_cast<float>(gain);
            }
        }
    }
};

AudioState& st() { return runtime().service<AudioState>(); }

bool validChannel(int c) { return c >= 1 && c <= kChannelCount; }

// Runs fn on one channel, or on every active one for channel 0.
template <typename F>
int each(int channel, F fn) {
    auto& s = st();
    s.update();
    if (channel != 0 && !validChannel(channel)) return 0;
    int n = 0;
    // A given channel makes the loop run once; 0 makes it run over all of them. The result counts
    // the active channels for which fn answered true.
    for (int c = channel ? channel : 1; c <= (channel ? channel : kChannelCount); ++c)
        if (s.ch[c].active && fn(c, s.ch[c])) ++n;
    return n;
}

}  // namespace

// Answers 0 when all channels are busy. Updating first frees those whose sound has just ended.
int freeChannel() {
    auto& s = st();
    s.update();
    for (int c = 1; c <= kChannelCount; ++c)
        if (!s.ch[c].active) return c;
    return 0;
}

// Answers the channel used, or 0 when there is no sound, no free channel, or the one asked for is
// out of range or busy. The channel's volume is left as it is, so a level set before play()
// applies to the new sound.
int play(const SoundHandle& sound, PlayOptions o) {
    if (!sound) return 0;
    auto& s = st();
    s.update();
    int c = o.channel;
    if (c == 0) c = freeChannel();
    if (!validChannel(c) || s.ch[c].active) return 0;
    Channel& k = s.ch[c];
    k.sound = sound;
    k.active = true;
    k.paused = false;
    k.fading = false;
    k.playedMs = 0;
    k.resumedAt = runtime().getTimer();
    k.fadeInMs = std::max(0.0, o.fadeInMs);
    const double whole = sound->durationMs();
    // loops counts the repeats after the first pass: a 1000 ms sound with loops = 2 ends at 3000,
    // and a negative count never ends.
    k.endMs = o.loops < 0 ? -1 : whole * (o.loops + 1);
    // The duration can only shorten the play, or give an endless one an end: 2500 cuts the 3000
    // above to 2500.
    if (o.durationMs > 0) k.endMs = k.endMs < 0 ? o.durationMs : std::min(k.endMs, o.durationMs);
    k.onComplete = std::move(o.onComplete);
    s.record("play", c, o.loops);
    return c;
}

int stop(int channel) {
    return each(channel, [](int c, Channel&) {
        // Recorded before finish(), which clears the sound that the record names.
        st().record("stop", c);
        st().finish(c, false);
        return true;
    });
}

int pause(int channel) {
    return each(channel, [](int c, Channel& k) {
        if (k.paused) return false;
        // Taken before paused is set, since position() leaves out the running time once it is.
        k.playedMs = k.position(runtime().getTimer());
        k.paused = true;
        st().record("pause", c);
        return true;
    });
}

int resume(int channel) {
    return each(channel, [](int c, Channel& k) {
        if (!k.paused) return false;
        k.paused = false;
        // Counting restarts here, so the time spent paused isn't added to the position.
        k.resumedAt = runtime().getTimer();
        st().record("resume", c);
        return true;
    });
}

int fadeOut(int channel, double timeMs) {
    return each(channel, [timeMs](int c, Channel& k) {
        // A fade already under way keeps its own timing, and the channel isn't counted in the
        // result. Fades follow the runtime's clock, so one also runs on and ends a paused channel.
        if (k.fading) return false;
        k.fading = true;
        k.fadeStart = runtime().getTimer();
        k.fadeTime = std::max(0.0, timeMs);
        k.fadeFrom = k.volume;
        st().record("fadeOut", c, timeMs);
        return true;
    });
}

bool setVolume(double volume, int channel) {
    auto& s = st();
    s.update();
    // clamp() would let a NaN through, so a value that isn't finite becomes 0.
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
    if (channel == 0) {
        s.master = volume;
    } else {
        if (!validChannel(channel)) return false;
        Channel& k = s.ch[channel];
        k.volume = volume;
        k.fading = false;  // an explicit volume ends a fade in progress
    }
    s.record("setVolume", channel);
    return true;
}

double getVolume(int channel) {
    auto& s = st();
    s.update();
    if (channel == 0) return s.master;
    return validChannel(channel) ? s.ch[channel].volume : 0;
}

bool isChannelActive(int channel) {
    st().update();
    return validChannel(channel) && st().ch[channel].active;
}

// The active check goes first because it also checks the range, which keeps the array index valid.
bool isChannelPlaying(int channel) { return isChannelActive(channel) && !st().ch[channel].paused; }

bool isChannelPaused(int channel) { return isChannelActive(channel) && st().ch[channel].paused; }

void dispose(const SoundHandle& sound) {
    if (!sound) return;
    // Ends each channel that plays this same handle; the listeners are told it didn't complete.
    each(0, [&](int c, Channel& k) {
        if (k.sound != sound) return false;
        st().finish(c, false);
        return true;
    });
}

const std::vector<Record>& history() { return st().log; }

bool openDevice() {
    auto& s = st();
    if (s.device) return true;
    if (!s.sdlInit) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            std::fprintf(stderr, "audio: no audio subsystem (%s); playing silently\n", SDL_GetError());
            return false;
        }
        s.sdlInit = true;
    }
    SDL_AudioSpec want{}, got{};
    want.freq = kOutRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = 1024;
    // With no changes allowed, SDL converts to the hardware's format itself, so feed() can rely on
    // the format in want.
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &got, 0);
    if (!s.device) {
        std::fprintf(stderr, "audio: no output device (%s); playing silently\n", SDL_GetError());
        return false;
    }
    // SDL opens a device paused, and queued data isn't played until this call.
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void closeDevice() {
    auto& s = st();
    if (s.device) SDL_CloseAudioDevice(s.device);
    // With 0 here feed() does nothing while the channels keep their time. The subsystem stays up,
    // so the device can be opened again.
    s.device = 0;
}

bool deviceOpen() { return st().device != 0; }

}  // namespace engine::audio
