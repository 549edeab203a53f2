#pragma once
// Touch input: hit testing from the top of the stage, touch phases delivered to
// listeners until one takes them, taps, and the stage's focus per finger.
#include <optional>
#include <string>
#include <vector>

#include "engine/display/DisplayObject.h"

namespace engine::display::touch {

// Feeds one touch phase ("began", "moved", "ended", "cancelled") at a content
// point for a finger. Answers whether a listener took it. The window runner and
// the test harness are the callers.
bool inject(const std::string& phase, double contentX, double contentY, int fingerId);

// The stage's touch focus: every later phase of that finger's touch goes to obj
// alone, wherever the finger is. nullptr releases it. Without an id the focus
// holds every touch until released. A finger's focus ends with its touch, and
// a removed object loses the focus.
void setFocus(DisplayObject* obj, int fingerId);
void setFocus(const Ptr& obj, int fingerId);
void setFocus(DisplayObject* obj);
void setFocus(const Ptr& obj);
DisplayObject* focus(int fingerId);

// Multitouch is off at start: then only the first finger down is followed and
// the others are ignored until it lifts.
void setMultitouch(bool on);
bool isMultitouch();

// Objects under a content point that can take touches, topmost first; a group
// follows the hit objects inside it. Invisible and fully transparent objects
// (and what they hold) are left out unless hit-testable; containers clip.
std::vector<Ptr> hitObjects(double contentX, double contentY);

// Whether the latest "ended" made a tap that a listener took.
bool lastTapHandled();

// Fingers currently down.
int activeFingers();

// A tap: down and up on the same object within this distance (content units)
// and time (ms); a second tap within kDoubleTapMs counts numTaps 2.
constexpr double kTapDistance = 10;
constexpr double kTapMaxMs = 500;
constexpr double kDoubleTapMs = 350;

}  // namespace engine::display::touch
