/*
 * Drives the profile screen: the sign-in rows, the player's picture, the achievements and the full
 * sync with the game server. Nearly everything here ends in an asynchronous answer, so a callback
 * takes along the generation it was started in and reaches the view through liveView, which gives
 * nothing once that screen has hidden or been rebuilt. init supplies the view, onShow at "did"
 * makes it live and onHide ends it. Signing in registers the game service's player, which leads on
 * to a full sync, and the end of that sync refreshes the screen. Syncs and cover downloads may
 * outlast the screen that began them.
 */
#include "Presenter/ProfilePresenter.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <set>

#include "Libs/GameService/GameServiceManager.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Model/Settings/ConfigManager.h"
#include "PostSocial/Login.h"
#include "PostSocial/UserExists.h"
#include "PostSocial/UserLogin.h"
#include "apiServer.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Capture.h"
#include "engine/display/Image.h"
#include "engine/native/Native.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "func.h"
#include "synchronizer.h"

using engine::Value;
using View::Profile::AchievementEntry;
using View::Profile::SignInRowState;
using View::Profile::WorldRecord;
using engine::system::BaseDir;

namespace ProfilePresenter {
namespace {

AchievementEntry entry(const std::string& type, int64_t count = 0) {
    AchievementEntry e;
    e.type = type;
    e.count = count;
    return e;
}

struct State {
    std::shared_ptr<View::Profile::IView> view;
    std::vector<std::string> kinds;
    // For the request and both timers 0 means none is pending; their callbacks reset it so that
    // onHide does not cancel something already finished.
    engine::net::RequestId worldRecord = 0;
    engine::TimerId logoutTimer = 0, refreshTimer = 0;
    // Bumped whenever the screen hides or is rebuilt: an answer carrying an
    // older value belongs to a screen that is gone.
    uint64_t generation = 0;
    bool shown = false;
    // Survives hiding and init, because the sync runs on without the screen; only onFullSyncEnd
    // clears it.
    bool syncing = false;
};

State& state() {
    static State s;
    return s;
}

// Cover names being downloaded. Two callers of one cover (the achievements
// load at once after a sync and again 100 ms later) would write one file
// twice, so the second waits: the first's end shows the cover on the screen
// then showing. Lives with the runtime, as the transfers do.
struct CoverDownloads {
    std::set<std::string> names;
};
std::set<std::string>& coversInFlight() { return engine::runtime().service<CoverDownloads>().names; }

// The view, only while the screen that asked is still the one showing.
View::Profile::IView* liveView(uint64_t generation) {
    State& s = state();
    return (s.shown && s.generation == generation) ? s.view.get() : nullptr;
}

// The game-server client's own tests, so a tap counts as signed in exactly
// when the sync and its requests do.
bool hasId() { return apiServer::isSingIn(); }
bool hasIdAndHash() { return apiServer::hasIdAndHash(); }

void cancelWorldRecordRequest() {
    State& s = state();
    if (s.worldRecord != 0) engine::net::cancel(s.worldRecord);
    s.worldRecord = 0;
}

// Cancels the request before it, so loading the achievements twice in a row leaves one answer to
// come.
void requestWorldRecord(const Value& id) {
    cancelWorldRecordRequest();
    uint64_t gen = state().generation;
    state().worldRecord = apiServer::getScanwordRecord(id, [gen](const Value& reply) {
        state().worldRecord = 0;
        auto* v = liveView(gen);
        if (!v) return;
        WorldRecord r;
        // Only a numeric time clears the error mark; with any other reply the record goes to the
        // view as it was constructed.
        if (reply.isObject() && reply.has("time") && reply.get("time").isNumber()) {
            r.isError = false;
            r.time = reply.get("time").asNumber();
        }
        v->setTimeWorldRecordAchivment(r);
    });
}

void showLastSync() {
    auto* v = liveView(state().generation);
    if (!v) return;
    int64_t stored = synchronizer::getLastTimeSync();
    // A negative stored time means never synced: the view hides the line.
    v->setLastTimeSync(stored < 0 ? -1 : engine::runtime().epochSeconds() - stored);
}

// Both halves must hold: an id on the game server and a connected game service. The id is tested
// when the service answers, so a sign-in completed meanwhile counts.
void isGameServiceSignedIn(std::function<void(bool)> next) {
    GameServiceManager::isConnected([next](const Value& reply) { next(hasId() && reply.get("isConnected").asBool()); });
}

void onFullSyncEnd(const Value& event) {
    if (event.get("phase").asText() != "ended") return;
    State& s = state();
    s.syncing = false;
    // The busy indicator comes down whether the screen is still there or not.
    engine::native::setActivityIndicator(false);
    auto* v = liveView(s.generation);
    if (event.get("isError").asBool()) {
        if (v) v->showMessageSyncError();
        return;
    }
    int64_t now = engine::runtime().epochSeconds();
    // The configuration is read in anew before the sync time is set; the other way round, loading
    // could put the older time back. Both happen even when the screen has gone.
    ConfigManager::load();
    ConfigManager::setLastTimeSync(now);
    if (!v) return;
    v->setLastTimeSync(0);
    loadAchievements();
    uint64_t gen = s.generation;
    // The achievements are already up; this second pass renews the whole screen, including the
    // sign-in rows. onHide cancels it.
    s.refreshTimer = engine::runtime().performWithDelay(100, [gen](const engine::TimerEvent&) {
        state().refreshTimer = 0;
        if (liveView(gen)) refreshProfile();
    });
}

void startFullSync() {
    State& s = state();
    if (!hasIdAndHash()) return;  // the sync would never report its end
    if (s.syncing) return;
    // Set before syncFull is called, so that an end reported during the call would still find the
    // flag to clear. While it is set, further taps start nothing.
    s.syncing = true;
    engine::native::setActivityIndicator(true);
    if (auto* v = liveView(s.generation)) v->setSyncMessage("Обновление...");
    ScanwordStorage::setNotSyncStatus();
    synchronizer::syncFull(onFullSyncEnd);
}

// Replies come in two shapes: a list under "players", whose first entry is taken, or a single
// player under "data".
Value playerOf(const Value& reply) {
    if (reply.get("players").isArray() && reply.get("players").size() > 0) return reply.get("players").asArray()[0];
    return reply.get("data");
}

// The player's picture, kept as "avatar.jpg" in the caches once fetched. With
// no known state (a failed sign-in) the cached one shows only while the
// service is signed in.
void loadGameServiceAvatar(uint64_t gen, std::optional<bool> signedIn = std::nullopt) {
    if (!hasId()) return;
    const std::string name(Const::GPGS_AVATAR_NAME);
    if (engine::system::exists(engine::system::pathForFile(name, BaseDir::Caches))) {
        auto show = [gen, name](bool on) {
            if (!on) return;
            if (auto* v = liveView(gen)) v->setAvatarGpgs(name, BaseDir::Caches);
        };
        // A caller that already knows the state passes it in and saves asking the service again.
        if (signedIn) show(*signedIn);
        else isGameServiceSignedIn(show);
        return;
    }
    GameServiceManager::loadCurrentPlayer([gen, name](const Value& reply) {
        if (reply.get("isError").asBool() || !liveView(gen)) return;
        Value player = playerOf(reply);
        GameServiceManager::PhotoParams pp;
        // A picture address is preferred. With it the service is given the final file name and
        // folder; a player id instead yields a temporary file, which keepGameCenterPhoto has to
        // bring into the caches first.
        if (player.has("largeImageUri")) {
            pp.uri = player.get("largeImageUri").asText();
            pp.filename = name;
            pp.baseDir = "Caches";
            pp.listener = [gen, name](const Value& r) {
                if (r.get("isError").asBool()) return;
                if (auto* v = liveView(gen)) v->setAvatarGpgs(name, BaseDir::Caches);
            };
        } else if (player.has("playerID")) {
            pp.playerID = player.get("playerID").asText();
            pp.size = "Small";
            // The file is kept even when the screen hid meanwhile: the next
            // showing uses it without asking again.
            pp.listener = [gen, name](const Value& r) {
                if (r.get("isError").asBool() || !keepGameCenterPhoto(r)) return;
                if (auto* v = liveView(gen)) v->setAvatarGpgs(name, BaseDir::Caches);
            };
        } else {
            return;
        }
        GameServiceManager::loadPlayerPhoto(pp);
    });
}

// The game service's player registers on the game server when nobody is
// signed in; a social id (the Apple id) counts as the account's only once the
// server has answered for it.
void signInWithGameService(const std::string& type, const std::string& socialId) {
    // Captured before the request, so only the screen that started the sign-in gets its message
    // and rows; the registration itself goes ahead without it.
    uint64_t gen = state().generation;
    GameServiceManager::loadCurrentPlayer([gen, type, socialId](const Value& reply) {
        if (reply.get("isError").asBool()) {
            if (!liveView(gen)) return;
            loadGameServiceAvatar(gen);
            if (auto* v = liveView(gen)) v->showMessageGpgsNeedForSync();
            return;
        }
        // Tested when the player arrives, so an account that signed in meanwhile is not registered
        // a second time.
        if (!hasId()) {
            Value player = playerOf(reply);
            // The services name the same things differently: "id" and "name" in one reply,
            // "playerID" and "alias" in the other.
            Value id = player.has("id") ? player.get("id") : player.get("playerID");
            Value name = player.has("name") ? player.get("name") : player.get("alias");
            PostSocial::UserLogin::registrationService(Value::object({{"playerId", id}, {"playerName", name}}), type,
                                                       socialId, [socialId] {
                                                           if (!socialId.empty()) ConfigManager::setAppleId(socialId);
                                                           startFullSync();
                                                       });
        }
        // The rows are drawn without waiting for the registration. When that succeeds and a sync
        // follows, the refresh after the sync draws them again.
        if (liveView(gen)) showSignInRows();
    });
}

// Four answers follow one another: the Apple id, the game service's state, whether the server
// knows that id, and the current player. Without a signed-in game service the Apple id is handed
// to signInWithGameService, which registers both together. An empty id ends the attempt without a
// message.
void signInWithApple() {
    uint64_t gen = state().generation;
    PostSocial::Login::get("apple", [gen](const std::string& appleId, const std::string&) {
        if (appleId.empty()) return;
        isGameServiceSignedIn([gen, appleId](bool signedIn) {
            if (!signedIn) {
                signInWithGameService("gpgs", appleId);
                return;
            }
            PostSocial::UserExists::isExists("apple", appleId, [gen, appleId](const Value& answer) {
                if (!answer.get("isExists").asBool()) {
                    if (liveView(gen)) showSignInRows();
                    return;
                }
                GameServiceManager::loadCurrentPlayer([gen, appleId](const Value& reply) {
                    if (reply.get("isError").asBool()) return;
                    Value data = reply.get("data");
                    PostSocial::UserLogin::registrationService(
                        Value::object({{"playerId", data.get("playerID")}, {"playerName", data.get("alias")}}), "apple",
                        appleId, [gen, appleId] {
                            // Stored only after the server has answered the registration, and
                            // stored even if the screen has hidden by then.
                            ConfigManager::setAppleId(appleId);
                            if (liveView(gen)) showSignInRows();
                        });
                });
            });
        });
    });
}

}  // namespace

void init(std::shared_ptr<View::Profile::IView> view, const std::vector<std::string>& kinds) {
    State& s = state();
    s.view = std::move(view);
    s.kinds = kinds;
    // Answers meant for the previous view now carry an old number. With shown false as well, the
    // new view receives nothing until "did".
    ++s.generation;
    s.shown = false;
}

void onShow(const engine::scene::SceneEvent& event) {
    if (event.phase != "did") return;
    // Must come before refreshProfile, which would otherwise find no live view and return.
    state().shown = true;
    refreshProfile();
}

void onHide(const engine::scene::SceneEvent& event) {
    if (event.phase != "will") return;
    State& s = state();
    if (s.logoutTimer) engine::runtime().cancelTimer(s.logoutTimer);
    if (s.refreshTimer) engine::runtime().cancelTimer(s.refreshTimer);
    s.logoutTimer = s.refreshTimer = 0;
    cancelWorldRecordRequest();
    s.shown = false;
    // Raised here too, so a screen shown again without a new init does not receive answers from
    // its earlier showing.
    ++s.generation;
}

void onDestroy() {}

void refreshProfile() {
    auto* v = liveView(state().generation);
    if (!v) return;
    showLastSync();
    loadAchievements();
    showSignInRows();
    v->refreshActionBar();
}

// Also called on its own after a sync. Until a puzzle has a best time the list holds just the two
// counts; after that the world record entry goes in without a time, and requestWorldRecord's
// answer fills it later.
void loadAchievements() {
    auto* v = liveView(state().generation);
    if (!v) return;
    std::vector<AchievementEntry> list;
    Value best = ScanwordStorage::getBestSolvingTimeScanword();
    if (best.isObject() && best.has("id")) {
        AchievementEntry e;
        e.type = "bestTime";
        e.time = best.get("solving_time").asInt();
        e.name = best.get("name").asText();
        e.path = best.get("path").asText();
        e.cover = best.get("cover").asText();
        list.push_back(e);
        list.push_back(entry("worldRecord"));
        requestWorldRecord(best.get("id"));
    }
    list.push_back(entry("countCompelete", ScanwordStorage::getCountCompletedScanwords()));
    list.push_back(entry("countBegan", ScanwordStorage::getCountBeganScanwords()));
    v->showAchievements(list);
}

// The rows are drawn in one go once the game service has answered, and that answer is passed on to
// the avatar loader.
void showSignInRows() {
    uint64_t gen = state().generation;
    if (!liveView(gen)) return;
    bool apple = hasId() && ConfigManager::getAppleId() != "";
    isGameServiceSignedIn([gen, apple](bool gpgs) {
        auto* v = liveView(gen);
        if (!v) return;
        std::vector<SignInRowState> rows;
        for (const auto& kind : state().kinds) {
            // Starts as a row that has a state and is signed out. "email" stays that way, while a
            // kind not named below, such as "gc", is marked as having no state.
            SignInRowState r{kind, true, false};
            if (kind == "gpgs") r.isLogin = gpgs;
            else if (kind == "apple") r.isLogin = apple;
            else if (kind != "email") r.hasState = false;
            rows.push_back(r);
        }
        v->showButtonsAuthorization(rows);
        loadGameServiceAvatar(gen, gpgs);
    });
}

bool onTapSync(const engine::display::TouchEvent& event) {
    func::scaleButton(0.95, &event);
    if (event.phase != "ended") return true;
    if (hasIdAndHash()) {
        startFullSync();
        return true;
    }
    // An account without its hash cannot be synced: say so rather than raise
    // a busy indicator that no sync end would ever take down.
    if (hasId()) {
        if (auto* v = liveView(state().generation)) v->showMessageSyncError();
        return true;
    }
    // Nobody is signed in, so the tap signs in first; a successful registration then starts the
    // sync the player wanted.
    signInWithGameService("gpgs", "");
    return true;
}

void onTapLogin(const std::string& kind) {
    auto* v = liveView(state().generation);
    if (!v) return;
    // Both kinds take the same route and register under the type "gpgs".
    if (kind == "gpgs" || kind == "gc") signInWithGameService("gpgs", "");
    else if (kind == "email") v->showMessageErrorLoginEmail();
    else if (kind == "apple") signInWithApple();
}

void onTapMessageErrorLoginEmail() {
    uint64_t gen = state().generation;
    GameServiceManager::isConnected([gen](const Value& reply) {
        // Closing the e-mail message leads into the game service's sign-in, unless the service is
        // already connected.
        if (liveView(gen) && !reply.get("isConnected").asBool()) signInWithGameService("gpgs", "");
    });
}

void onTapLogout(const std::string& kind) {
    if (kind == "gpgs") GameServiceManager::logout();
    if (kind == "apple") ConfigManager::setAppleId("");
    State& s = state();
    // A second logout within 200 ms replaces the waiting redraw, so the rows are drawn once, after
    // the last of them.
    if (s.logoutTimer) engine::runtime().cancelTimer(s.logoutTimer);
    uint64_t gen = s.generation;
    s.logoutTimer = engine::runtime().performWithDelay(200, [gen](const engine::TimerEvent&) {
        state().logoutTimer = 0;
        if (liveView(gen)) showSignInRows();
    });
}

bool onTapDelete(const engine::display::TouchEvent& event) {
    if (event.phase == "ended") {
        if (auto* v = liveView(state().generation))
            v->showOverlay("Overlay.deleteAccount",
                           Value::object({{"effect", "fromRight"}, {"time", 300}, {"isModal", true}}));
    }
    return true;
}

// Turns a picture in the temporary folder into the cached avatar and returns whether that worked.
// The file must lie directly in that folder: with the folder T, "T/p.png" is taken and
// "T/sub/p.png" refused. A refused path is neither read nor deleted.
bool keepGameCenterPhoto(const Value& reply) {
    const std::string name(Const::GPGS_AVATAR_NAME);
    const Value photo = reply.get("data").get("photo");
    if (!photo.isText()) return false;
    const std::filesystem::path path(photo.asText());
    const std::filesystem::path tmp(engine::system::baseDirPath(BaseDir::Temporary));
    if (path.parent_path().lexically_normal() != tmp.lexically_normal()) return false;
    const std::string file = path.filename().string();
    const auto full = engine::system::confine(tmp.string(), file);
    if (!full) return false;
    bool saved = false;
    // Drawing the picture and saving it again stores it under the avatar's own name, and a file
    // that does not decode leaves saved false.
    if (auto img = engine::display::tryNewImage(nullptr, file, BaseDir::Temporary)) {
        engine::display::SaveOptions so;
        so.filename = name;
        so.baseDir = BaseDir::Caches;
        so.captureOffscreenArea = true;  // the whole picture, wherever it lies
        so.backgroundColor = engine::display::Color{1, 1, 1, 1};
        saved = engine::display::save(*img, so);
        img->removeSelf();
    }
    // Reached whether or not the save worked, so no temporary copy is left to pile up.
    engine::system::removeFile(*full);
    return saved;
}

// Accepts a plain file name only, since it becomes part of a path in the caches. The limit counts
// bytes: 100 Cyrillic letters in UTF-8 already make 200.
std::optional<std::string> safeCoverName(const std::string& name) {
    if (name.empty() || name.size() > 200 || name == "." || name == "..") return std::nullopt;
    // The bytes must be unsigned: as negative chars, those of a Cyrillic name would fall below
    // 0x20 and be refused.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return std::nullopt;
    return name;
}

// Escapes byte by byte, so "my cover.png" becomes "my%20cover.png" and the two bytes of a Cyrillic
// letter become two escapes, such as %D1%8F.
std::string coverAddress(const std::string& safeName) {
    std::string out = Const::SERVER_PATH + "covers/";
    for (unsigned char c : safeName) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two hex digits and the closing zero.
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

// Expects a name that safeCoverName has accepted. downloadCover runs the same test to find the
// entry to erase, so any other name would remain in coversInFlight and block later loads of it.
void loadCover(const std::string& safeName) {
    if (!coversInFlight().insert(safeName).second) return;
    engine::net::RequestParams p;
    p.timeout = 3000;
    engine::net::download(coverAddress(safeName), "GET", downloadCover, p, safeName, BaseDir::Caches);
}

void downloadCover(const engine::net::NetworkEvent& event) {
    if (event.phase != "ended") return;
    // Takes the part after the last slash; without one, npos + 1 wraps to 0 and the whole name is
    // used.
    auto name = safeCoverName(event.filename.substr(event.filename.find_last_of('/') + 1));
    // Erased before the view and the result are looked at, so a failed cover, or one that ended
    // with no screen showing, can be asked for again.
    if (name) coversInFlight().erase(*name);
    auto* v = liveView(state().generation);
    if (!v) return;
    // A reply such as 404 also delivers a body, so only a status from 200 to 299 counts as a
    // cover.
    if (!event.isError && event.status >= 200 && event.status < 300 && name) {
        std::string from = engine::system::pathForFile(*name, BaseDir::Caches);
        std::string to = engine::system::pathForFile("covers/" + *name, BaseDir::Caches);
        // The caches may have been emptied since the feed made the folder.
        engine::system::makeDir(engine::system::pathForFile("covers", BaseDir::Caches), true);
        // The cover is downloaded beside the "covers" folder and moved in only when complete, so a
        // broken transfer does not leave half a picture there.
        if (engine::system::renamePath(from, to)) {
            v->setCover("covers/" + *name, BaseDir::Caches);
            return;
        }
    }
    // The default picture stands in after a failed transfer, a refused name or status, or a move
    // that did not succeed.
    v->setCover("Images/cover-default.png", BaseDir::Resource);
}

}  // namespace ProfilePresenter
