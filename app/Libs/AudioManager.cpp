/*
 * Maps short names to audio handles and plays them if the matching switch is on. init fills the
 * tables and must come before any play call, since both switches start off. Sounds are loaded
 * there and reused, while music is only noted by file name and opened as a new stream on each
 * playMusic.
 */
#include "Libs/AudioManager.h"

#include <cstdio>
#include <map>

#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/system/Paths.h"

namespace audio = engine::audio;

namespace {

struct State {
    std::map<std::string, audio::SoundHandle> sounds;
    std::map<std::string, std::string> musicFiles;
    std::map<std::string, audio::SoundHandle> streams;
    std::map<std::string, int> channels;
    bool sound = false, music = false;
};
State& st() { return engine::runtime().service<State>(); }

std::string resource(const std::string& file) {
    return engine::system::pathForFile(file, engine::system::BaseDir::Resource);
}

// fadeout is not passed on; playSound carries it out itself once the channel is known.
audio::PlayOptions toPlatform(const AudioManager::PlayOptions& o) {
    audio::PlayOptions p;
    p.channel = o.channel;
    p.loops = o.loops;
    p.durationMs = o.duration;
    p.fadeInMs = o.fadein;
    return p;
}

}  // namespace

namespace AudioManager {

void init(const InitOptions& o) {
    auto& s = st();
    // These handles are held only in the map, so they are disposed before the reset below drops
    // them.
    for (auto& [n, h] : s.streams) audio::dispose(h);
    s = State{};
    s.music = o.canPlayMusic;
    s.sound = o.canPlaySound;
    for (const auto& [name, file] : o.musicList) s.musicFiles[name] = file;
    for (const auto& [name, file] : o.soundList) {
        auto h = audio::loadSound(resource(file));
        // A sound that fails to load is not registered, so playSound later answers 0 for it.
        if (!h) std::fprintf(stderr, "AudioManager: cannot load %s: %s\n", file.c_str(), audio::lastError().c_str());
        else s.sounds[name] = h;
    }
}

// The switches gate later play calls only; a channel that is already playing goes on.
void enableMusic(bool on) { st().music = on; }
void enableSound(bool on) { st().sound = on; }
bool isSoundEnabled() { return st().sound; }
bool isMusicEnabled() { return st().music; }

int playSound(const std::string& name, const PlayOptions& o) {
    auto& s = st();
    if (!s.sound) return 0;
    auto it = s.sounds.find(name);
    if (it == s.sounds.end()) return 0;  // never registered: silence
    int ch = audio::play(it->second, toPlatform(o));
    if (ch > 0 && o.fadeout) {
        // Read before the fade starts: at volume 0.8 with a fadeout of 500, the timer puts 0.8
        // back after 500 ms.
        double before = audio::getVolume(ch);
        audio::fadeOut(ch, *o.fadeout);
        // The faded channel would stay silent for every later sound on it.
        engine::runtime().performWithDelay(*o.fadeout, [ch, before](const engine::TimerEvent&) {
            audio::setVolume(before, ch);
        });
    }
    return ch;
}

int playMusic(const std::string& name, const PlayOptions& o) {
    auto& s = st();
    if (!s.music) return 0;
    // A name owns at most one stream, so the old one is stopped, disposed and erased before a new
    // one opens. With music off the call has already returned and the old stream is left alone.
    auto old = s.streams.find(name);
    if (old != s.streams.end()) {
        if (s.channels.count(name)) audio::stop(s.channels[name]);
        audio::dispose(old->second);
        s.streams.erase(old);
        s.channels.erase(name);
    }
    auto f = s.musicFiles.find(name);
    if (f == s.musicFiles.end()) return 0;
    auto h = audio::loadStream(resource(f->second));
    if (!h) return 0;
    s.streams[name] = h;
    int ch = audio::play(h, toPlatform(o));
    s.channels[name] = ch;
    return ch;
}

// Only the channel is stopped. The stream stays open until playMusic is called for this name with
// music on, or init runs.
void stopMusic(const std::string& name) {
    auto it = st().channels.find(name);
    if (it != st().channels.end() && it->second > 0) audio::stop(it->second);
}

void pauseMusic(const std::string& name) {
    auto it = st().channels.find(name);
    if (it != st().channels.end() && it->second > 0) audio::pause(it->second);
}

void resumeMusic(const std::string& name) {
    auto it = st().channels.find(name);
    if (it != st().channels.end() && it->second > 0) audio::resume(it->second);
}

}  // namespace AudioManager
