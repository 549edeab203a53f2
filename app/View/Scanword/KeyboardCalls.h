#pragma once
// What the grid play scene and its menu bar ask of the global on-screen
// keyboard, in one place; each call does nothing while no keyboard exists.
#include <string>

namespace View::Scanword::KeyboardCalls {

bool exists();
void hide();
void show();
void setMessage(const std::string& text);
// getKeyboardHeight while its status is "show", else 0.
double shownHeight();

}  // namespace View::Scanword::KeyboardCalls
