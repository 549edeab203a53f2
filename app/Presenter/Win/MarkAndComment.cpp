/*
 * Runs the win screen where a player rates a solved puzzle and comments on it. create resets the
 * state and, for a signed-in player, reports the solving times; onShow fills the texts at "will";
 * a star tap only stores the mark in memory and shows it. Mark and comment are sent at hide
 * "will", whichever button closed the screen. The OK button continues through the listener when
 * there is one, while the back button ignores it.
 */
#include "Presenter/Win/MarkAndComment.h"

#include <cstdio>

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/DateLib.h"
#include "Libs/TestLib/Utils.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Presenter/Win/Phrases.h"
#include "apiServer.h"
#include "backEvent.h"
#include "Model/Settings/ConfigManager.h"

namespace MarkAndComment {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<IView> view;
    int64_t scanwordId = 0;
    int mark = 0;
    Value listener;
    bool left = false;  // a button has acted: the screen is closing
};

State& state() {
    static State s;
    return s;
}

// A player counts as signed in once the user record has an id.
bool signedIn() { return !user().get("id").isNull(); }

}  // namespace

std::string formatDuration(int64_t seconds) {
    // A negative duration shows as zero. 3725 seconds give 1 hour, 125 / 60 = 2 minutes and 5
    // seconds, so "01:02:05"; 360000 gives "100:00:00", as two digits are only the minimum width.
    if (seconds < 0) seconds = 0;
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2lld:%.2lld:%.2lld", static_cast<long long>(seconds / 3600),
                  static_cast<long long>(seconds % 3600 / 60), static_cast<long long>(seconds % 60));
    return buf;
}

std::string formatStart(int64_t epochSeconds) {
    if (epochSeconds == 0) return "00:00:00";
    const DateLib::DateTable d = DateLib::localDate(epochSeconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d %02d:%02d:%02d", d.day, d.month, d.year, d.hour, d.min, d.sec);
    return buf;
}

void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event) {
    auto& s = state();
    s.view = view;
    s.scanwordId = event.params.get("scanword_id").asInt(0);
    // 0 stands for no star chosen, and onHide then sends no mark.
    s.mark = 0;
    s.listener = event.params.get("listener");
    s.left = false;
    if (signedIn())
        apiServer::setTimeScanword(user().get("id"), s.scanwordId, ScanwordStorage::getSolvingTime(s.scanwordId),
                                   ScanwordStorage::getSolvingStartTime(s.scanwordId));
}

void onShow(const engine::scene::SceneEvent& event) {
    auto& s = state();
    if (event.phase == "will") {
        if (auto v = s.view.lock()) {
            v->setTopPhrase(Phrases::getPhrase());
            v->setBeganTime(formatStart(ScanwordStorage::getSolvingStartTime(s.scanwordId)));
            v->setTotalTime(formatDuration(ScanwordStorage::getSolvingTime(s.scanwordId)));
            v->setBestTime(formatDuration(ScanwordStorage::getBestSolvingTime()));
        }
    }
    SessionLog::adEvent(Value::object({{"screen", "MarkAndComment"}, {"phase", event.phase}}));
}

void onHide(const engine::scene::SceneEvent& event) {
    auto& s = state();
    if (event.phase != "will" || !signedIn()) return;
    // Copied for the callback, which may run after create has put another puzzle into the state.
    const int64_t id = s.scanwordId;
    if (s.mark > 0)
        apiServer::sendMark(id, s.mark, [id](const Value& average) {
            if (average.isNumber()) ScanwordStorage::setMark(id, average.asNumber());
        });
    // With the view gone, the comment goes out as an empty text.
    auto v = s.view.lock();
    apiServer::sendComment(id, v ? v->getCommentBoxText() : std::string());
}

bool onTapButtonMark(const Value& event) {
    Utils::assertTable(event, "MarkAndComment.onTapButtonMark event is not table");
    Utils::assertTable(event.get("target"), "MarkAndComment.onTapButtonMark event.target is not table");
    Utils::assertNumber(event.get("target").get("id"), "MarkAndComment.onTapButtonMark event.target.id is not number");
    auto& s = state();
    s.mark = static_cast<int>(event.get("target").get("id").asInt());
    if (auto v = s.view.lock()) v->setMark(s.mark);
    return true;
}

void onTapInputField(const engine::native::UserInputEvent& event) {
    // Scrolls when editing begins, not on each typed character.
    if (event.phase != "began") return;
    if (auto v = state().view.lock()) v->scrollToInputField(event);
}

bool onTapButtonOk(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase != "ended" || s.left) return true;
    // Set before the listener runs, so a second tap on OK or back while the screen closes does
    // nothing.
    s.left = true;
    if (s.listener.isFunction()) {
        // The listener may lead to another create, which replaces the stored one; the local copy
        // lasts through the call.
        const Value listener = s.listener;
        listener.call();
    } else {
        backEvent::toPrevScene();
    }
    return true;
}

bool onTapBack(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase != "ended" || s.left) return true;
    s.left = true;
    backEvent::toPrevScene();
    return true;
}

int mark() { return state().mark; }
int64_t scanwordId() { return state().scanwordId; }

}  // namespace MarkAndComment
