#include "Presenter/ScanwordPresenter.h"

#include "Libs/PopupMessage.h"

namespace ScanwordPresenter {

using engine::Value;

namespace {

struct State {
    std::weak_ptr<View::Scanword::IView> view;
    std::unique_ptr<app::model::GridManager> gridManager;
    std::vector<app::model::SavedLetter> dataSave;
    int64_t scanwordId = 0;
    std::string pathToScanword;
    int64_t solvingTime = 0;
    bool isCompleted = false;
    bool isLoadFailed = false;
};

State& state() {
    static State s;
    return s;
}

Variables& vars() {
    static Variables v;
    return v;
}

}  // namespace

Variables& getVaribles() { return vars(); }
Value getState() { return Value::object(); }
void setVariables(const Value& table) {
    if (table.has("isCompleted")) state().isCompleted = table.get("isCompleted").truthy();
}
void reset() {}

void create(const std::shared_ptr<View::Scanword::IView>& view, const engine::scene::SceneEvent&) {
    state().view = view;
}
void show(const engine::scene::SceneEvent&) {}
void hide(const engine::scene::SceneEvent&) {}

void onTapCell(int, int) {}
bool onEventChangeQuestionButtons(const engine::display::TouchEvent&, int) { return true; }
bool onEventChangeQuestionButtons(const engine::display::TouchEvent&) { return true; }
void onEventKeyboard(const app::model::KeyboardEvent&) {}
void _onEventGridManager(const app::model::GridManagerEvent&) {}
void zoomImage(const std::string&) {}
void onError(const app::model::GridManagerEvent&) {}

bool onTouchBack(const engine::display::TouchEvent&) { return true; }
bool onTouchCart(const engine::display::TouchEvent&) { return true; }
bool onTouchVideo(const engine::display::TouchEvent&) { return true; }
bool onTouchAskVK(const engine::display::TouchEvent&) { return true; }
bool onTouchRequestHelp(const engine::display::TouchEvent&) { return true; }
bool onTouchQuestionList(const engine::display::TouchEvent&) { return true; }
bool onTouchSettingsTap(const engine::display::TouchEvent&) { return true; }
bool onTapJoke(const PopupEvent&) { return true; }
void onTutorialEnded() {}
bool takeScreenshot() { return false; }

app::model::GridManager* gridManager() { return state().gridManager.get(); }
const std::vector<app::model::SavedLetter>& dataSave() { return state().dataSave; }
int64_t scanwordId() { return state().scanwordId; }
const std::string& pathToScanword() { return state().pathToScanword; }
int64_t solvingTime() { return state().solvingTime; }
bool isCompleted() { return state().isCompleted; }
bool isLoadFailed() { return state().isLoadFailed; }

}  // namespace ScanwordPresenter
