/*
 * Fills the friends overlay from VK and earns the player hints for invitations. show asks for the
 * list at "will"; the reply is filtered, handed to the view and walked one friend at a time, each
 * step reporting a picture file before the next begins. The steps are callbacks that share one
 * static State and carry the number of the chain they belong to, so a newer list or view silences
 * them. init has to come before show, because it supplies the view that the answers go to.
 * Invitations run beside the chain, one callback per friend.
 */
#include "Presenter/FriendsListPresenter.h"

#include <set>

#include "Libs/ServerLog.h"
#include "Libs/Social/Vkontakte.h"
#include "Libs/Wrapper/Toast.h"
#include "Model/Settings/ConfigManager.h"
#include "PostSocial/UserImage.h"
#include "engine/core/Runtime.h"
#include "engine/data/ValueText.h"
#include "engine/display/Image.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/widget/Button.h"
#include "func.h"

namespace FriendsListPresenter {

namespace {

using engine::Value;
using engine::system::BaseDir;

constexpr double kAvatarPauseMs = 350;
constexpr int kDownloadTimeoutMs = 3000;

struct State {
    std::weak_ptr<IView> view;
    int position = 1;
    engine::TimerId timer{};
    // True only while a pause is pending, so cancelTimer does not hand the runtime the id of a
    // timer that has already fired.
    bool hasTimer = false;
    // Each list reply starts a new chain; an older chain's answers see a
    // different number and stop.
    int chain = 0;
    // The busy indicator goes up at "did" only while the list has not answered.
    bool waitingList = false;
    bool indicatorUp = false;
    // Friends whose invitation VK has not answered yet: one at a time each, so
    // quick taps send one invitation and earn one hint. Kept across showings,
    // since an answer may come after the list was built again.
    std::set<std::string> inviting;
};

State& state() {
    static State s;
    return s;
}

std::shared_ptr<IView> view() { return state().view.lock(); }

void cancelTimer() {
    auto& s = state();
    if (s.hasTimer) engine::runtime().cancelTimer(s.timer);
    s.hasTimer = false;
}

bool isWebAddress(const std::string& url) {
    return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
}

void loadFriendAvatar(const Value& items, int chain);

// With three friends the position goes 2, 3 and then 4, where the chain ends and the position
// stays until a new list or view resets it.
void nextFriendAvatar(const Value& items, int chain) {
    auto& s = state();
    if (chain != s.chain) return;
    s.position += 1;
    if (s.position <= int(items.asArray().size())) loadFriendAvatar(items, chain);
}

void report(const Value& items, int chain, const Value& id, const std::string& file) {
    if (chain != state().chain) return;
    if (auto v = view()) v->updateAvatar(id, file);
    nextFriendAvatar(items, chain);
}

// Needs a position between 1 and the list's size. A cached picture is reported at once, so a run
// of cached friends is walked in nested calls without any request or pause.
void loadFriendAvatar(const Value& items, int chain) {
    auto& s = state();
    const Value id = items.at(size_t(s.position - 1)).get("id");
    const std::string file = engine::data::scalarText(id) + ".png";
    // A cached file that does not decode is fetched again.
    if (engine::display::imageExists(file, BaseDir::Temporary)) {
        report(items, chain, id, file);
        return;
    }
    Social::Vkontakte::getUserImage(id, [items, chain, id, file](const Value& reply) {
        auto& s = state();
        if (chain != s.chain) return;
        const Value& photo = reply.get("response").at(0).get("photo_100");
        const std::string address = photo.isText() ? photo.asText() : "";
        cancelTimer();
        s.hasTimer = true;
        s.timer = engine::runtime().performWithDelay(kAvatarPauseMs, [items, chain, id, file, address](
                                                                          const engine::TimerEvent&) {
            state().hasTimer = false;
            if (chain != state().chain) return;
            // Without a web address nothing is fetched, but the friend is still reported: report
            // is what moves the chain on to the next one.
            if (!isWebAddress(address)) {
                report(items, chain, id, file);
                return;
            }
            engine::net::RequestParams p;
            p.timeout = kDownloadTimeoutMs;
            engine::net::download(
                address, "GET",
                [items, chain, id, file](const engine::net::NetworkEvent& e) {
                    if (e.phase != "ended") return;
                    report(items, chain, id, file);
                },
                p, file, BaseDir::Temporary);
        });
    });
}

// Digits only: the id names a file and goes to VK.
Value safeItems(const Value& items) {
    Value out = Value::array();
    for (const auto& r : items.asArray())
        if (r.isObject() && PostSocial::UserImage::isSafeId(engine::data::scalarText(r.get("id")))) out.push(r);
    return out;
}

// Clearing waitingList keeps a later "did" from raising the indicator, and indicatorUp makes sure
// that only an indicator raised here is taken down.
void hideIndicator() {
    auto& s = state();
    s.waitingList = false;
    if (s.indicatorUp) engine::native::setActivityIndicator(false);
    s.indicatorUp = false;
}

}  // namespace

// Raising the chain number stops the answers still due for the previous view. The pending
// invitations are left alone.
void init(const std::shared_ptr<IView>& v) {
    auto& s = state();
    cancelTimer();
    s.view = v;
    s.position = 1;
    ++s.chain;
}

int avatarPosition() { return state().position; }

void show(const engine::scene::SceneEvent& e) {
    auto& s = state();
    if (e.phase == "will") {
        // Set before the request goes out, so that even a reply given during the call would clear
        // it again and "did" would leave the indicator down.
        s.waitingList = true;
        Social::Vkontakte::getFriendsList(Value::object(), onFriendsListReply);
    } else if (e.phase == "did") {
        if (s.waitingList && !s.indicatorUp) {
            engine::native::setActivityIndicator(true);
            s.indicatorUp = true;
        }
    }
}

void hide(const engine::scene::SceneEvent& e) {
    if (e.phase == "will") cancelTimer();
}

void onFriendsListReply(const Value& reply) {
    auto& s = state();
    const Value& r = reply.get("response");
    const Value items = safeItems(r.get("items"));
    // A list whose entries were all filtered out counts as no list: the view and the running chain
    // stay as they are, and only the indicator comes down.
    if (r.get("count").isNumber() && r.get("count").asNumber() > 0 && !items.asArray().empty()) {
        cancelTimer();
        ++s.chain;
        s.position = 1;
        if (auto v = view()) v->updateFriendsList(items);
        loadFriendAvatar(items, s.chain);
    }
    hideIndicator();
}

bool onInvite(const engine::display::TouchEvent& e) {
    if (e.phase != "ended" || !e.target) return true;
    // The overlay may be gone when VK answers, so the callback holds the button weakly and removes
    // it only while it still has a parent.
    std::weak_ptr<engine::display::DisplayObject> button =
        e.target->shared_from_this();
    const Value userId = e.target->fields.get("user_id");
    const std::string key = engine::data::scalarText(userId);
    if (!state().inviting.insert(key).second) return true;
    Social::Vkontakte::inviteFriend(Value::object({{"user_id", userId}}), [button, key](bool ok) {
        // Erased on failure as well, so the friend can be invited again.
        state().inviting.erase(key);
        if (!ok) return;
        ConfigManager::addHints(1);
        ConfigManager::save();
        Toast::show("+1 подсказка", {"short", "TopCenter"});
        ServerLog::logHints("vk_invite");
        if (auto b = button.lock())
            if (b->parent()) b->removeSelf();
    });
    return true;
}

bool onBack(const engine::display::TouchEvent& e) {
    func::scaleButton(e);
    if (e.phase == "ended")
        if (auto v = view()) v->close("fade", 300);
    return true;
}

}  // namespace FriendsListPresenter
