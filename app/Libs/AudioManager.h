#pragma once
// The sound player: sounds registered under short names once at start-up and
// played by name behind one sound switch; streamed music by name behind its own
// switch.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace AudioManager {

using NamedFiles = std::vector<std::pair<std::string, std::string>>;  // name -> file among the resources

struct InitOptions {
    bool canPlayMusic = false;
    bool canPlaySound = false;
    NamedFiles musicList;
    NamedFiles soundList;
};

struct PlayOptions {
    std::optional<double> fadeout;  // ms: fade the channel out, then restore its volume
    int channel = 0;
    int loops = 0;
    double duration = 0;
    double fadein = 0;
};

// Forgets every earlier registration, sets both switches and loads the sounds.
void init(const InitOptions& options);
void enableMusic(bool on);
void enableSound(bool on);
bool isSoundEnabled();
bool isMusicEnabled();
// Plays a registered sound when sounds are on; answers its channel (0: nothing played).
int playSound(const std::string& name, const PlayOptions& options = {});
// (Re)starts the named music from its file when music is on; answers its channel.
int playMusic(const std::string& name, const PlayOptions& options = {});
void stopMusic(const std::string& name);
void pauseMusic(const std::string& name);
void resumeMusic(const std::string& name);

}  // namespace AudioManager
