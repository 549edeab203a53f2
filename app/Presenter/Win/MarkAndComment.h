#pragma once
// The presenter of the mark-and-comment win screen: sends the solving time at
// create, fills the phrase and times at show "will", keeps the star mark, and
// sends the mark and the comment as the screen hides, for a signed-in player.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/native/TextField.h"
#include "engine/scene/Scene.h"

namespace MarkAndComment {

// What the view must offer.
class IView {
public:
    virtual ~IView() = default;
    virtual void setTopPhrase(const std::string& text) = 0;
    virtual void setBeganTime(const std::string& text) = 0;
    virtual void setTotalTime(const std::string& text) = 0;
    virtual void setBestTime(const std::string& text) = 0;
    virtual void setMark(int mark) = 0;
    virtual void scrollToInputField(const engine::native::UserInputEvent& event) = 0;
    virtual std::string getCommentBoxText() = 0;
};

// The view and its create event (params scanword_id, listener).
void create(const std::shared_ptr<IView>& view, const engine::scene::SceneEvent& event);
void onShow(const engine::scene::SceneEvent& event);
void onHide(const engine::scene::SceneEvent& event);
// event {target = {id}}: the star's number becomes the mark.
bool onTapButtonMark(const engine::Value& event);
void onTapInputField(const engine::native::UserInputEvent& event);
bool onTapButtonOk(const engine::display::TouchEvent& event);
bool onTapBack(const engine::display::TouchEvent& event);

int mark();
int64_t scanwordId();

// "%.2d:%.2d:%.2d" of whole hours, minutes and seconds (hours may be longer).
std::string formatDuration(int64_t seconds);
// "%d.%m.%Y %X" of a local moment; "00:00:00" for 0 (no start stored).
std::string formatStart(int64_t epochSeconds);

}  // namespace MarkAndComment
