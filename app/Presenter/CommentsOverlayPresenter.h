#pragma once
// The comments viewer's presenter: asks the game server for one puzzle's
// comments and has the scene draw them, or closes it with an alert.
#include <string>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/scene/Scene.h"

namespace CommentsOverlayPresenter {

// Checks the view against the contract; with params sends the request for
// `idScanword` (0 when missing) and turns the busy indicator on; without
// params closes the overlay at once.
void create(const engine::Value& view, const engine::scene::SceneEvent& event);
bool onTapCancelButton(const engine::display::TouchEvent& event);
// "will": cancels a remembered request; "did": the busy indicator off.
void onHide(const engine::scene::SceneEvent& event);

// The text a bubble shows for a comment field: decoded from Base64, with
// everything but letters, digits, punctuation proper and white space removed
// (emoji, symbols, controls, bytes that are not UTF-8). "" when not text.
std::string commentText(const engine::Value& comment);

}  // namespace CommentsOverlayPresenter
