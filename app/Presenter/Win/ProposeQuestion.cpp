/*
 * Runs the screen where the player types a clue of their own. create fills one static state that
 * the handlers share, so it has to run before them. Typed text collects in that state until the
 * send button passes it on with the puzzle id and the earlier picks. One flag covers both send and
 * back, so a single tap acts per showing.
 */
#include "Presenter/Win/ProposeQuestion.h"

#include "Libs/Crashlogs/SessionLog.h"
#include "apiServer.h"
#include "backEvent.h"
#include "engine/data/Utf8.h"

namespace ProposeQuestion {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<IView> view;
    int64_t scanwordId = 0;
    Value questionData = Value::object();
    std::string proposal;
    bool left = false;
};

State& state() {
    static State s;
    return s;
}

// Capital letters of the scripts the puzzles use: Latin, Cyrillic (Ё included)
// and the Latin-1 and Cyrillic supplements.
bool isCapital(char32_t c) {
    // 0xD7 is the multiplication sign, which sits in the middle of the Latin-1 capitals; Ё is
    // 0x401, inside the 0x400 to 0x42F range.
    return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) || (c >= 0x400 && c <= 0x42F) ||
           (c >= 0x460 && c <= 0x4FF && c % 2 == 0);
}

}  // namespace

// Characters before the first capital are skipped, and the first non-capital after it ends the
// run: "НЬЮ-ЙОРК - город" gives "К СЛОВУ НЬЮ".
std::string wordForReplaceText(const Value& word) {
    std::string out = "К СЛОВУ ";
    if (!word.isText()) return out;
    bool inRun = false;
    for (const auto& ch : engine::data::utf8::chars(word.asText())) {
        auto cps = engine::data::utf8::decode(ch);
        const bool capital = cps.size() == 1 && isCapital(cps[0]);
        if (capital) {
            out += ch;
            inRun = true;
        } else if (inRun) {
            break;
        }
    }
    return out;
}

void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event) {
    auto& s = state();
    s.view = view;
    s.scanwordId = event.params.get("scanword_id").asInt(0);
    const Value& q = event.params.get("questionData");
    // Anything but an object becomes an empty object, so the later lookups by key have one to work
    // on.
    s.questionData = q.isObject() ? q : Value::object();
    s.proposal.clear();
    s.left = false;
}

void onShow(const engine::scene::SceneEvent& event) {
    auto& s = state();
    if (event.phase == "will")
        if (auto v = s.view.lock()) v->setWordForReplace(s.questionData.get("worst"));
    SessionLog::adEvent(Value::object({{"screen", "ProposeQuestion"}, {"phase", event.phase}}));
}

void proposeTextListener(const engine::native::UserInputEvent& event) {
    if (event.phase == "editing") state().proposal = event.text;
}

bool onTapButtonSendProposeQuestion(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase != "ended" || s.left) return true;
    // Set before the request and the scene change, so a second tap during the transition cannot
    // send the clue twice.
    s.left = true;
    apiServer::setUserQuestion(s.scanwordId, s.questionData, s.proposal);
    if (auto v = s.view.lock()) v->showThanksToast();
    backEvent::toPrevScene();
    return true;
}

bool onTapBack(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase != "ended" || s.left) return true;
    s.left = true;
    backEvent::toPrevScene();
    return true;
}

const std::string& proposal() { return state().proposal; }

}  // namespace ProposeQuestion
