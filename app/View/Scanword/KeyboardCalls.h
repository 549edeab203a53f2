#pragma once
// What the play scenes ask of the global on-screen keyboard, in one place.
// The keyboard's class comes with its own module; until it is wired here each
// call does nothing (and the height is 0), which is also what the scenes do
// while no keyboard exists.
#include <functional>
#include <string>

namespace View::Scanword::KeyboardCalls {

struct Ops {
    std::function<void()> hide, show;
    std::function<void(const std::string&)> setMessage;
    std::function<double()> height;  // getKeyboardHeight
    std::function<bool()> isShown;   // status is "show"
    std::function<void()> create;    // destroys the old keyboard and makes a new one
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
