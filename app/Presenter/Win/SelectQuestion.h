#pragma once
// The presenter of the answer-choice win screen: offers the solved puzzle's
// answers, keeps the least interesting ("worst") and, on a second showing, the
// most interesting ("best") in questionData, and sends both once both are set.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

namespace SelectQuestion {

class IView {
public:
    virtual ~IView() = default;
    // The heading: lines of words {text, color, fontSize, rotation?}.
    virtual void createWindow(const engine::Value& heading) = 0;
    virtual void createListQuestions(const std::vector<std::string>& items) = 0;
    virtual std::optional<std::string> getSelectedWord() = 0;
};

// params {scanword_id, listener, questionData {worst, best}}.
void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event);
void onShow(const engine::scene::SceneEvent& event);
bool onTapButtonNext(const engine::display::TouchEvent& event);
bool onTapBack(const engine::display::TouchEvent& event);

// "worst" or "best".
const std::string& mode();
// The record as this screen left it (the next screen of a chain takes it on).
const engine::Value& questionData();

// The answers of the puzzle folder's "data.json" (relative to the documents
// directory): the answer alone for a picture clue, else answer " - " clue line;
// sorted by bytes. An unsafe folder, a missing, oversized or undecodable file,
// or one that is not an array gives an empty list; entries that are not arrays
// or lack a text clue (2) or answer (7) are skipped, as are empty ones.
std::vector<std::string> answerList(const std::string& folder);
// The folder comes from the catalogue row of the puzzle.
std::vector<std::string> answerListOf(int64_t scanwordId);

// Largest "data.json" read for the list.
inline constexpr uintmax_t kMaxDataJsonBytes = 1u << 20;

}  // namespace SelectQuestion
