/*
 * Simulates two game services that sign a player in, keep best scores and achievements, and answer
 * through listeners on the event loop. A score or unlock request is logged, checked against
 * signedIn_, applied to state_ and saved, and then its outcome is delivered as a table. These
 * requests need a successful login first, and the flag turns true only after the scripted delay.
 * state_ is read once in the constructor, so memory is the working copy and the file follows it.
 */
#include "engine/sdk/GameServices.h"

#include <algorithm>
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/sdk/SdkInternal.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"

namespace engine::sdk {
namespace {

// Separate files, because both services use the same "scores" and "achievements" keys and would
// otherwise overwrite each other.
const char* kPlayFile = "playgames_state.json";
const char* kCenterFile = "gamecenter_state.json";

// Any text other than "refuse" or "silent", even an empty or misspelt one, counts as accept.
LoginOutcome outcomeOf(const std::string& s) {
    if (s == "refuse") return LoginOutcome::Refuse;
    if (s == "silent") return LoginOutcome::Silent;
    return LoginOutcome::Accept;
}

// A small opaque picture (BMP, which every decoder reads) standing for an avatar.
bool writePicture(const std::string& path) {
    // A row takes 32 * 3 = 96 bytes, already a multiple of 4 as BMP demands, so no padding is
    // written; another width may need it. That makes 3072 pixel bytes and a file of 3126.
    const int w = 32, h = 32;
    const uint32_t pixels = w * h * 3, size = 54 + pixels;
    unsigned char hdr[54] = {'B', 'M'};
    // BMP numbers are little-endian, so the low byte goes first: 3126 (0x0C36) is stored as 36 0C
    // 00 00.
    auto put = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i) hdr[at + i] = static_cast<unsigned char>(v >> (8 * i));
    };
    put(2, size);
    put(10, 54);
    // The info header starts here and is 40 bytes long; after the 14-byte file header that puts
    // the pixels at offset 54, the value stored at offset 10.
    put(14, 40);
    put(18, w);
    put(22, h);
    hdr[26] = 1;
    hdr[28] = 24;
    put(34, pixels);
    std::string bytes(reinterpret_cast<const char*>(hdr), sizeof hdr);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // A filled disc of radius about 12 around (16, 16): at y = 16, x = 28 gives 144 and is
            // inside, x = 29 gives 169 and is outside. The bytes follow in blue, green, red order.
            const bool ring = (x - 16) * (x - 16) + (y - 16) * (y - 16) < 150;
            bytes += static_cast<char>(ring ? 200 : 90);
            bytes += static_cast<char>(120);
            bytes += static_cast<char>(ring ? 60 : 160);
        }
    return system::writeFileAtomic(path, bytes);
}

// The message is used only for errors. Code 4 is the general one, which login replaces with 13.
Value result(const char* name, bool isError, const std::string& message = "") {
    Value v = Value::object({{"name", name}, {"isError", isError}});
    if (isError) {
        v["errorCode"] = 4;
        v["errorMessage"] = message;
    }
    return v;
}

}  // namespace

// ---- Play Games -----------------------------------------------------------

PlayGames::PlayGames() {
    script.initFails = detail::runDefaults().gamesInitFail;
    script.login = outcomeOf(detail::runDefaults().gamesLogin);
    state_ = detail::readState(kPlayFile);
}

void PlayGames::save() { detail::writeState(kPlayFile, state_); }

void PlayGames::init(Listener listener) {
    log_.add("init");
    Value ev = script.initFails ? result("init", true, "the service failed to start") : result("init", false);
    deliver(listener, ev, script.delayMs);
}

// signedIn_ changes in the delayed callback, so isAuthenticated() keeps its old value until the
// answer is due. The outcome is fixed at the call: editing the script afterwards doesn't alter a
// pending login. A refusal also signs out a player who was signed in, while Silent touches neither
// flag nor listener.
void PlayGames::login(bool userInitiated, Listener listener) {
    log_.add("login", Value::object({{"userInitiated", userInitiated}}));
    if (script.login == LoginOutcome::Silent) return;
    const bool ok = script.login == LoginOutcome::Accept;
    // Scheduled directly because deliver does nothing for an empty listener, and the flag must
    // change even when nobody listens.
    runtime().performWithDelay(script.delayMs, [this, ok, listener](const TimerEvent&) {
        signedIn_ = ok;
        Value ev = result("login", !ok, "sign-in canceled");
        ev["phase"] = ok ? "logged in" : "canceled";
        if (!ok) ev["errorCode"] = 13;
        if (listener) listener(ev);
    });
}

void PlayGames::logout() {
    log_.add("logout");
    signedIn_ = false;
}

void PlayGames::isConnected(Listener listener) {
    log_.add("isConnected");
    deliver(listener, Value::object({{"name", "isConnected"}, {"isConnected", signedIn_}}));
}

void PlayGames::showLeaderboards() {
    log_.add("showLeaderboards");
    if (signedIn_) ++screens_;
}

void PlayGames::showAchievements() {
    log_.add("showAchievements");
    if (signedIn_) ++screens_;
}

void PlayGames::submitScore(const std::string& leaderboardId, int64_t score, Listener listener) {
    log_.add("submitScore", Value::object({{"leaderboardId", leaderboardId}, {"score", score}}));
    if (!signedIn_ || leaderboardId.empty()) {
        deliver(listener, result("submitScore", true, signedIn_ ? "unknown leaderboard" : "not signed in"));
        return;
    }
    Value& best = state_["scores"][leaderboardId];
    // The null test lets a first score in whatever its value. After that only a higher one counts:
    // with 500 kept, 300 changes nothing and 700 becomes the best.
    if (best.isNull() || best.asInt() < score) best = score;
    save();
    deliver(listener, result("submitScore", false));
}

void PlayGames::unlockAchievement(const std::string& achievementId, Listener listener) {
    log_.add("unlockAchievement", Value::object({{"achievementId", achievementId}}));
    if (!signedIn_ || achievementId.empty()) {
        deliver(listener, result("unlock", true, signedIn_ ? "unknown achievement" : "not signed in"));
        return;
    }
    state_["achievements"][achievementId] = true;
    save();
    deliver(listener, result("unlock", false));
}

void PlayGames::loadCurrentPlayer(Listener listener) {
    log_.add("loadCurrentPlayer");
    if (!signedIn_) {
        deliver(listener, result("loadPlayers", true, "not signed in"));
        return;
    }
    Value ev = result("loadPlayers", false);
    ev["players"] = Value::array({Value::object({{"id", script.player.id},
                                                 {"name", script.player.name},
                                                 {"largeImageUri", "content://games/" + script.player.id}})});
    deliver(listener, ev, script.delayMs);
}

// The picture is generated, not fetched, so uri only has to be non-empty. The file is written
// during the call and exists before the listener hears of it.
void PlayGames::loadImage(const std::string& uri, const std::string& filename, system::BaseDir baseDir,
                          Listener listener) {
    log_.add("loadImage", Value::object({{"uri", uri}, {"filename", filename}}));
    // The name comes from the caller; it may not leave its folder.
    const auto target = baseDir == system::BaseDir::Resource
                            ? std::nullopt
                            : system::confine(system::baseDirPath(baseDir), filename);
    // The order matters: target is dereferenced only once it is known to hold a path. Resource has
    // none and ends here.
    if (uri.empty() || !target || !writePicture(*target)) {
        deliver(listener, result("loadImage", true, "cannot load the picture"), script.delayMs);
        return;
    }
    Value ev = result("loadImage", false);
    ev["filename"] = filename;
    deliver(listener, ev, script.delayMs);
}

int64_t PlayGames::bestScore(const std::string& leaderboardId) const {
    return state_.get("scores").get(leaderboardId).asInt(-1);
}

bool PlayGames::isUnlocked(const std::string& achievementId) const {
    return state_.get("achievements").get(achievementId).asBool();
}

PlayGames& playGames() { return runtime().service<PlayGames>(); }

// ---- Game Center ----------------------------------------------------------

GameCenter::GameCenter() {
    script.login = outcomeOf(detail::runDefaults().gamesLogin);
    state_ = detail::readState(kCenterFile);
}

void GameCenter::save() { detail::writeState(kCenterFile, state_); }

void GameCenter::init(Listener listener) {
    log_.add("init");
    deliver(listener, Value::object({{"type", "init"}, {"data", true}}));
}

// Unlike PlayGames::login, a refusal leaves an earlier sign-in in place.
void GameCenter::login(Listener listener) {
    log_.add("login");
    if (script.login == LoginOutcome::Silent) return;
    const bool ok = script.login == LoginOutcome::Accept;
    runtime().performWithDelay(script.delayMs, [this, ok, listener](const TimerEvent&) {
        if (ok) signedIn_ = true;
        Value ev = Value::object({{"type", "login"}, {"data", ok}});
        if (!ok) {
            ev["isError"] = true;
            ev["errorCode"] = 2;
            ev["errorMessage"] = "The requested operation has been cancelled.";
        }
        if (listener) listener(ev);
    });
}

// True means the refusal is already on its way and the caller must return, or the listener would
// be answered twice.
bool GameCenter::answerSignedOut(const std::string& type, const Listener& listener) {
    if (signedIn_) return false;
    deliver(listener, Value::object({{"type", type},
                                     {"data", false},
                                     {"isError", true},
                                     {"errorCode", 6},
                                     {"errorMessage", "The requesting application is not authenticated."}}));
    return true;
}

void GameCenter::loadLocalPlayer(Listener listener) {
    log_.add("loadLocalPlayer");
    if (answerSignedOut("loadLocalPlayer", listener)) return;
    deliver(listener, Value::object({{"type", "loadLocalPlayer"},
                                     {"data", Value::object({{"playerID", script.player.id},
                                                             {"alias", script.player.name}})}}));
}

void GameCenter::loadPlayerPhoto(const std::string& playerID, const std::string& size, Listener listener) {
    log_.add("loadPlayerPhoto", Value::object({{"playerID", playerID}, {"size", size}}));
    if (answerSignedOut("loadPlayerPhoto", listener)) return;
    // One fixed name serves every player, so a later call replaces the earlier picture.
    const std::string path = system::pathForFile("gamecenter_photo.bmp", system::BaseDir::Temporary);
    if (!writePicture(path)) {
        deliver(listener, Value::object({{"type", "loadPlayerPhoto"}, {"isError", true}}));
        return;
    }
    deliver(listener, Value::object({{"type", "loadPlayerPhoto"}, {"data", Value::object({{"photo", path}})}}),
            script.delayMs);
}

void GameCenter::setHighScore(const std::string& category, int64_t score, Listener listener) {
    log_.add("setHighScore", Value::object({{"category", category}, {"score", score}}));
    if (answerSignedOut("setHighScore", listener)) return;
    Value& best = state_["scores"][category];
    if (best.isNull() || best.asInt() < score) best = score;
    save();
    deliver(listener, Value::object({{"type", "setHighScore"}, {"data", true}}));
}

void GameCenter::unlockAchievement(const std::string& identifier, double percentComplete,
                                   bool showsCompletionBanner, Listener listener) {
    log_.add("unlockAchievement", Value::object({{"identifier", identifier},
                                                 {"percentComplete", percentComplete},
                                                 {"showsCompletionBanner", showsCompletionBanner}}));
    if (answerSignedOut("unlockAchievement", listener)) return;
    const double pct = std::clamp(percentComplete, 0.0, 100.0);
    Value& p = state_["achievements"][identifier];
    // p refers into state_, so the old value is taken out before the assignment; read afterwards,
    // it would hide the step up to 100.
    const double before = p.asNumber(0);
    if (pct > before) p = pct;
    // Progress only rises, and the banner counts once, on reaching 100. With 40 stored, 30 changes
    // nothing; 150 is clamped to 100, stored and counted; a repeated 100 finds before at 100 and
    // isn't counted again.
    if (showsCompletionBanner && pct >= 100 && before < 100) ++banners_;
    save();
    deliver(listener, Value::object({{"type", "unlockAchievement"}, {"data", true}}));
}

void GameCenter::showLeaderboards(const std::string& category, const std::string& timeScope, Listener listener) {
    log_.add("showLeaderboards", Value::object({{"category", category}, {"timeScope", timeScope}}));
    if (answerSignedOut("showLeaderboards", listener)) return;
    deliver(listener, Value::object({{"type", "leaderboards"}, {"data", true}}));
}

void GameCenter::showAchievements(const std::string& timeScope, Listener listener) {
    log_.add("showAchievements", Value::object({{"timeScope", timeScope}}));
    if (answerSignedOut("showAchievements", listener)) return;
    deliver(listener, Value::object({{"type", "achievements"}, {"data", true}}));
}

int64_t GameCenter::highScore(const std::string& category) const {
    return state_.get("scores").get(category).asInt(-1);
}

double GameCenter::achievementPercent(const std::string& identifier) const {
    return state_.get("achievements").get(identifier).asNumber(0);
}

GameCenter& gameCenter() { return runtime().service<GameCenter>(); }

}  // namespace engine::sdk
