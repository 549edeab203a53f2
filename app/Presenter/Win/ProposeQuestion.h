#pragma once
// The presenter of the own-clue win screen: shows the answer picked as least
// interesting, keeps the typed clue and sends it with both picks.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/native/TextField.h"
#include "engine/scene/Scene.h"

namespace ProposeQuestion {

class IView {
public:
    virtual ~IView() = default;
    virtual void setWordForReplace(const engine::Value& word) = 0;
    virtual void showThanksToast() = 0;
};

// params {scanword_id, questionData {worst, best}}.
void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event);
void onShow(const engine::scene::SceneEvent& event);
void proposeTextListener(const engine::native::UserInputEvent& event);
bool onTapButtonSendProposeQuestion(const engine::display::TouchEvent& event);
bool onTapBack(const engine::display::TouchEvent& event);

const std::string& proposal();

// The answer line: "К СЛОВУ " and the first run of capital letters (Unicode
// rules: Cyrillic with Ё, and Latin) of the entry; "К СЛОВУ " alone for an
// entry without capitals or one that is not a text.
std::string wordForReplaceText(const engine::Value& word);

}  // namespace ProposeQuestion
