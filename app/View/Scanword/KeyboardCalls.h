#pragma once
// What the play scenes ask of the global on-screen keyboard, in one place.
// Each call does nothing (and the height is 0) while no keyboard exists.
#include <functional>
#include <string>

namespace View::Scanword::KeyboardCalls {

struct Ops {
    std::function<void()> hide, show;
    std::function<void(const std::string&)> setMessage;
    std::function<double()> height;  // getKeyboardHeight
    std::function<bool()> isShown;   // status is "show"
    std::function<void()> create;    // when set, replaces the scene's own making of the keyboard
};
Ops& ops();

// Each acts only while the global keyboard exists.
bool exists();
void hide();
void show();
void setMessage(const std::string& text);
// getKeyboardHeight while its status is "show", else 0.
double shownHeight();

}  // namespace View::Scanword::KeyboardCalls
