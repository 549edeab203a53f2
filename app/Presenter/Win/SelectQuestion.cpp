/*
 * Runs the screen where the player picks an answer of the solved puzzle, first the worst and then
 * the best. create resets the shared static state, works out which pick is due and fills the view
 * from the puzzle's data.json. The next button stores the pick under the current mode, then either
 * calls the listener that carries the chain on or submits and leaves. The record goes out only
 * when it holds both picks.
 */
#include "Presenter/Win/SelectQuestion.h"

#include <algorithm>
#include <filesystem>

#include "Libs/Crashlogs/SessionLog.h"
#include "Libs/FileSystem.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "Presenter/Win/winQuestionOptions.h"
#include "apiServer.h"
#include "backEvent.h"
#include "engine/system/Files.h"

namespace SelectQuestion {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<IView> view;
    int64_t scanwordId = 0;
    Value listener;
    Value questionData = Value::object();
    std::string mode = "worst";
    bool left = false;
};

State& state() {
    static State s;
    return s;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The clue on one line: white space runs made one blank, a hyphen before white
// space removed with it, "~" with the white space around it made "-".
std::string clueLine(const std::string& text) {
    // Three passes, where the order matters because the later ones look for the single blanks made
    // by the first. "за-\nяц ~ х" becomes "за- яц ~ х", then "заяц ~ х", then "заяц-х".
    std::string spaced;
    for (size_t i = 0; i < text.size();) {
        if (isSpace(text[i])) {
            while (i < text.size() && isSpace(text[i])) ++i;
            spaced += ' ';
        } else {
            spaced += text[i++];
        }
    }
    std::string joined;
    for (size_t i = 0; i < spaced.size(); ++i) {
        // A hyphen at the very end of the text has no blank after it and stays.
        if (spaced[i] == '-' && i + 1 < spaced.size() && spaced[i + 1] == ' ') {
            ++i;
            continue;
        }
        joined += spaced[i];
    }
    std::string out;
    for (size_t i = 0; i < joined.size(); ++i) {
        if (joined[i] == '~') {
            while (!out.empty() && out.back() == ' ') out.pop_back();
            while (i + 1 < joined.size() && joined[i + 1] == ' ') ++i;
            out += '-';
        } else {
            out += joined[i];
        }
    }
    return out;
}

// ".png" or ".jpe?g" anywhere, the dot standing for any one character.
bool isPictureClue(const std::string& clue) {
    // The search starts at index 1 because some character must stand before the extension: "a.png"
    // matches at 2, while a clue that merely begins with "png" does not match there.
    auto after = [&](const char* word) {
        for (size_t p = clue.find(word, 1); p != std::string::npos; p = clue.find(word, p + 1))
            if (p >= 1) return true;
        return false;
    };
    return after("png") || after("jpg") || after("jpeg");
}

void submit() {
    auto& s = state();
    const Value& q = s.questionData;
    // With a single pick nothing is sent, which is the usual case when the player goes back from
    // the first showing.
    if (q.get("worst").isNull() || q.get("best").isNull()) return;
    apiServer::setUserQuestion(s.scanwordId, q, "");
}

}  // namespace

std::vector<std::string> answerList(const std::string& folder) {
    std::vector<std::string> out;
    auto path = Libs::FileSystem::fullPath(folder + "data.json", engine::system::BaseDir::Documents);
    if (!path) return out;
    std::error_code ec;
    // The size is taken from the file system first, so an oversized file is turned down without
    // being loaded into memory.
    auto size = std::filesystem::file_size(*path, ec);
    if (ec || size > kMaxDataJsonBytes) return out;
    auto text = engine::system::readFile(*path);
    if (!text) return out;
    auto decoded = Value::parse(*text);
    if (!decoded || !decoded->isArray()) return out;
    for (const auto& entry : decoded->asArray()) {
        // Index 6 is read below, so an entry needs at least seven elements.
        if (!entry.isArray() || entry.size() < 7) continue;
        const Value& clue = entry.asArray()[1];
        const Value& answer = entry.asArray()[6];
        if (!clue.isText() || !answer.isText()) continue;
        const std::string c = clue.asText(), a = answer.asText();
        if (c.empty() || a.empty()) continue;
        // An answer "КОТ" with the clue "Ловит мышей" is listed as "КОТ - Ловит мышей"; with the
        // clue "cat.png" it is just "КОТ".
        out.push_back(isPictureClue(c) ? a : a + " - " + clueLine(c));
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<std::string> answerListOf(int64_t scanwordId) {
    const std::string folder = ScanwordStorage::getScanwordPath(scanwordId);
    if (folder.empty()) return {};
    // answerList joins folder and file name directly, so the slash has to be there already.
    return answerList(folder.back() == '/' ? folder : folder + "/");
}

void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event) {
    auto& s = state();
    s.view = view;
    s.scanwordId = event.params.get("scanword_id").asInt(0);
    s.listener = event.params.get("listener");
    const Value& q = event.params.get("questionData");
    s.questionData = q.isObject() ? q : Value::object();
    // The mode follows from the record alone: no "worst" yet means this showing asks for it,
    // otherwise it asks for "best".
    s.mode = s.questionData.get("worst").isNull() ? "worst" : "best";
    s.left = false;
    // The view is used directly here, unlike in the handlers, so the caller must pass a non-null
    // one.
    view->createWindow(winQuestionOptions::heading(s.mode));
    view->createListQuestions(answerListOf(s.scanwordId));
}

void onShow(const engine::scene::SceneEvent& event) {
    // The same journal name as the proposal screen, as the app has always sent it.
    SessionLog::adEvent(Value::object({{"screen", "ProposeQuestion"}, {"phase", event.phase}}));
}

bool onTapButtonNext(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase != "ended" || s.left) return true;
    auto v = s.view.lock();
    auto word = v ? v->getSelectedWord() : std::nullopt;
    s.left = true;
    if (word) s.questionData[s.mode] = *word;
    else s.questionData.erase(s.mode);
    if (s.listener.isFunction()) {
        // The listener may open the next showing, whose create overwrites s.listener; the local
        // copy keeps the function alive while it runs.
        const Value listener = s.listener;
        listener.call();
    } else {
        submit();
        backEvent::toPrevScene();
    }
    return true;
}

bool onTapBack(const engine::display::TouchEvent& event) {
    auto& s = state();
    if (event.phase != "ended" || s.left) return true;
    s.left = true;
    // The current selection is not stored on the way back, so only picks already in the record
    // count.
    submit();
    backEvent::toPrevScene();
    return true;
}

const std::string& mode() { return state().mode; }
const Value& questionData() { return state().questionData; }

}  // namespace SelectQuestion
