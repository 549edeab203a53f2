#pragma once
// The play presenter: the one module behind both play scenes ("View.Scanword.
// SceneGrid" and "View.Scanword.SceneQuestionsList"). A scene hands itself to
// create as its view (View::Scanword::IView) with its create event; the
// presenter loads the puzzle model, turns taps, keys and the input engine's
// reports into view calls and stored progress, runs the play timers and the
// menu's side trips, and starts the end-of-puzzle chain at the last word.
//
// Module state lives for the whole run: the open puzzle's id and folder
// survive the scenes, so a scene re-created without params resumes it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Model/Scanword/GridManager.h"
#include "Model/Scanword/GridManagerEvent.h"
#include "Model/Scanword/SaveManager.h"
#include "View/Scanword/IView.h"
#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

class PopupMessage;
struct PopupEvent;

namespace ScanwordPresenter {

inline constexpr const char* kSceneGrid = "View.Scanword.SceneGrid";
inline constexpr const char* kSceneQuestionsList = "View.Scanword.SceneQuestionsList";
inline constexpr int kWinReward = 5;

// The replaceable collaborators (what the authors' self-checks swap out).
// Every member has a working default; tests replace single members.
struct Variables {
    // The toast wrapper (Toast::show).
    std::function<void(const std::string& message, const std::string& duration, const std::string& gravity)> toast;
    // The share sheet: {message, image = [{filename, baseDir}]}.
    std::function<void(const engine::Value& request)> share;
    // Uploads of the rows not yet sent, and the settings sync (no callback).
    std::function<void()> sendNotSyncScanwordsToServer;
    std::function<void()> syncSettings;
    // The current epoch second (the video check).
    std::function<int64_t()> now;
};
// The table of collaborators (mutable: replace a member to stub it).
Variables& getVaribles();
// The presenter's state as a table (`isCompleted`, `scanwordId`,
// `pathToScanword`, `isLoadFailed`, `countCompleted`, `countTotal`,
// `previousPercent`, `isSuggestionShown`, `solvingTime`, `timers`); for
// journals and tests.
engine::Value getState();
// A table holding `isCompleted` sets the completion flag.
void setVariables(const engine::Value& table);
// Restores the default collaborators and forgets the open puzzle (tests).
void reset();

// ---- Scene phases ----------------------------------------------------------
// The scene's create handler: the view and its create event (params may hold
// `scanword_id`, `pathToScanword`, `systemDirectory`).
void create(const std::shared_ptr<View::Scanword::IView>& view, const engine::scene::SceneEvent& event);
void show(const engine::scene::SceneEvent& event);
void hide(const engine::scene::SceneEvent& event);

// ---- Input -----------------------------------------------------------------
// A tap on the cell at column x, row y.
void onTapCell(int x, int y);
// Touch listener of the clue bar's arrows: target id 1 next, 2 previous.
// `id` is the arrow's id (the target's id when the scene passes none).
bool onEventChangeQuestionButtons(const engine::display::TouchEvent& event, int id);
bool onEventChangeQuestionButtons(const engine::display::TouchEvent& event);
void onEventKeyboard(const app::model::KeyboardEvent& event);
// The input engine's listener.
void _onEventGridManager(const app::model::GridManagerEvent& event);
void zoomImage(const std::string& filename);
void onError(const app::model::GridManagerEvent& event);

// ---- Menu and popups -------------------------------------------------------
// Each acts at the phase "ended" and answers true for every phase.
bool onTouchBack(const engine::display::TouchEvent& event);
bool onTouchCart(const engine::display::TouchEvent& event);
bool onTouchVideo(const engine::display::TouchEvent& event);
bool onTouchAskVK(const engine::display::TouchEvent& event);
bool onTouchRequestHelp(const engine::display::TouchEvent& event);
bool onTouchQuestionList(const engine::display::TouchEvent& event);
bool onTouchSettingsTap(const engine::display::TouchEvent& event);
// The joke popup's listener: the first tap ("touchWindow" at "ended") on a
// popup not yet at full size shows its fullText (PopupMessage::fullText).
bool onTapJoke(const PopupEvent& event);
void onTutorialEnded();

// The screenshot of the puzzle ("screenshot.png" in the documents directory);
// nothing in the app takes it. False when nothing was saved.
bool takeScreenshot();

// ---- Read-only views of the state -------------------------------------------
app::model::GridManager* gridManager();
const std::vector<app::model::SavedLetter>& dataSave();
int64_t scanwordId();
const std::string& pathToScanword();
int64_t solvingTime();
bool isCompleted();
bool isLoadFailed();

}  // namespace ScanwordPresenter
