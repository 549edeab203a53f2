#pragma once
// The comments viewer's presenter: asks the game server for one puzzle's
// comments and has the scene draw them, or closes it with an alert.
#include <cstddef>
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

// The most comments the viewer draws: the newest of a longer reply (the
// server lists them oldest first).
inline constexpr size_t kMaxCommentsShown = 500;
// The longest comment text drawn, in characters; a longer one is cut to end
// in "…" within the bound.
inline constexpr size_t kMaxCommentChars = 2000;

// The text a bubble shows for a comment field: decoded from Base64, with
// everything but letters, digits, punctuation proper and white space removed
// (emoji, symbols, controls, bytes that are not UTF-8), cut to
// kMaxCommentChars. "" when not text.
std::string commentText(const engine::Value& comment);

}  // namespace CommentsOverlayPresenter
