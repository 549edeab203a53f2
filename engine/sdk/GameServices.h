#pragma once
// Simulated platform game services: a Play-Games-like service (Android) and a
// Game-Center-like one (iOS). Their "server side" (best scores, unlocked
// achievements, whether the player signed in before) lives in a state file in
// the data root when persistence is on. Answers come on the loop as tables.
#include <map>
#include <string>

#include "engine/sdk/Sdk.h"
#include "engine/system/Paths.h"

namespace engine::sdk {

enum class LoginOutcome { Accept, Refuse, Silent };  // Silent: the sign-in never answers

struct GamePlayer {
    std::string id = "g-player-1";
    std::string name = "Игрок";
};

class PlayGames {
public:
    struct Script {
        bool initFails = false;
        LoginOutcome login = LoginOutcome::Accept;
        double delayMs = 200;
        GamePlayer player;
    };
    PlayGames();
    Script script;

    // {name "init"} or {name "init", isError true, errorCode, errorMessage}.
    void init(Listener listener);
    // Always a player-initiated sign-in. {name "login", phase "logged in"} or
    // {name "login", isError true, phase "canceled", errorCode, errorMessage}.
    void login(bool userInitiated, Listener listener);
    void logout();
    bool isAuthenticated() const { return signedIn_; }
    // {name "isConnected", isConnected}
    void isConnected(Listener listener);
    void showLeaderboards();
    void showAchievements();
    // {name "submitScore", isError}; refused while signed out. The best score stays.
    void submitScore(const std::string& leaderboardId, int64_t score, Listener listener = {});
    // {name "unlock", isError}; unlocks fully.
    void unlockAchievement(const std::string& achievementId, Listener listener = {});
    // {name "loadPlayers", isError, players [{id, name, largeImageUri}]}
    void loadCurrentPlayer(Listener listener);
    // Saves the picture at uri as filename in baseDir: {name "loadImage", isError, filename}.
    void loadImage(const std::string& uri, const std::string& filename, system::BaseDir baseDir, Listener listener);

    // Test API.
    const CallLog& log() const { return log_; }
    int64_t bestScore(const std::string& leaderboardId) const;
    bool isUnlocked(const std::string& achievementId) const;
    int screensShown() const { return screens_; }

private:
    void save();
    bool signedIn_ = false;
    int screens_ = 0;
    Value state_;
    CallLog log_;
};
PlayGames& playGames();

class GameCenter {
public:
    struct Script {
        LoginOutcome login = LoginOutcome::Accept;
        double delayMs = 200;
        GamePlayer player{"G:1001", "Игрок"};
    };
    GameCenter();
    Script script;

    // {type "init", data true}, at once; the service starts at sign-in.
    void init(Listener listener);
    // {type "login", data true} or {type "login", data false, errorCode, errorMessage}.
    void login(Listener listener);
    bool isSignedIn() const { return signedIn_; }
    // Each request below answers {type, data, isError}; while signed out it
    // answers isError with errorCode 6 (not authenticated).
    void loadLocalPlayer(Listener listener);  // data {playerID, alias}
    // data {photo}: the path of a picture file in the temporary folder.
    void loadPlayerPhoto(const std::string& playerID, const std::string& size, Listener listener);
    void setHighScore(const std::string& category, int64_t score, Listener listener = {});
    void unlockAchievement(const std::string& identifier, double percentComplete, bool showsCompletionBanner,
                           Listener listener = {});
    void showLeaderboards(const std::string& category, const std::string& timeScope, Listener listener = {});
    void showAchievements(const std::string& timeScope, Listener listener = {});

    // Test API.
    const CallLog& log() const { return log_; }
    int64_t highScore(const std::string& category) const;
    double achievementPercent(const std::string& identifier) const;
    int bannersShown() const { return banners_; }

private:
    bool answerSignedOut(const std::string& type, const Listener& listener);
    void save();
    bool signedIn_ = false;
    int banners_ = 0;
    Value state_;
    CallLog log_;
};
GameCenter& gameCenter();

}  // namespace engine::sdk
