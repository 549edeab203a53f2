#pragma once
// The desktop window: runs the loop on the real clock at 60 frames a second and
// shows the stage letterboxed; the mouse is a finger, keys are the device's keys.
#include <string>
#include <vector>

#include "engine/core/Runtime.h"

namespace engine::render {

struct WindowOptions {
    std::string title = "Тарвель";
    int pixelWidth = 0, pixelHeight = 0;    // the device's screen (0: the current screen metrics)
    int windowWidth = 0, windowHeight = 0;  // first window size (0: the device's, shrunk to fit the desktop)
    int maxFrames = 0;                      // stop after this many frames (0: until closed)
    bool hidden = false;
    int* framesDrawn = nullptr;             // when set: receives how many frames were drawn (a still screen draws none)
    bool refuseDriversWithoutWindow = false;  // fail (answer 1) on SDL's "dummy" or "offscreen" video driver
    std::string* presentedBy = nullptr;     // when set: receives "surface" or "texture", how frames reached the window
};

// The letter of the Russian ЙЦУКЕН layout at a physical key (an SDL scancode),
// "" for a key that has none.
std::string russianLetterAt(int scancode, bool upper);

// The key events a typed text of the window makes, one per character (UTF-8
// sequences kept whole), each with the physical key (an SDL scancode) as its
// position. shifted: Shift or Caps Lock (not both) was in effect. A Latin
// layout's letters become the Russian ones at the same keys only for the
// puzzle: while a text field has the keyboard focus it gets what was typed.
std::vector<KeyEvent> keysOfTypedText(const std::string& text, int scancode, bool shifted);

// Runs until the window is closed (answers 0) or the runtime asks to exit (its
// exit code); 1 when no window can be opened.
//  - mouse: finger 1; Ctrl or Shift held while pressing: a pinch, with finger 2
//    mirrored around the press point once the mouse has moved off it;
//  - Escape: the back key; Backspace: "deleteBack"; Enter: "enter"; typed text:
//    a key named by the character, with the character as its text and the
//    physical key as its position (keysOfTypedText); a text field with the
//    focus takes typed keys first;
//  - system events: "applicationStart" before the first frame,
//    "applicationSuspend"/"applicationResume" on minimise and restore,
//    "applicationExit" once at the end;
//  - a frame is drawn only when something changed since the last one, and only
//    the rows that changed are sent to the window: straight to the window's
//    own surface where there is one (no GPU driver loaded for a picture drawn
//    in memory), else through a streaming texture of a renderer.
int runWindow(const WindowOptions& options = {});

}  // namespace engine::render
