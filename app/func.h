#pragma once
// Small helpers shared by screens, views and presenters: press feedback, the
// change of scene behind the wait overlay, the dynamic check of a view against
// its contract, Russian plural forms, fitting images and texts into boxes,
// shortening texts, Base64, pattern escaping and a few more.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/core/Value.h"
#include "engine/display/DisplayObject.h"
#include "engine/display/Text.h"
#include "engine/system/Paths.h"

namespace func {

using engine::Value;

// Press feedback inside a touch listener (scale 0.95 when none). No event
// throws "event is missing"; an event without a target is ignored.
void scaleButton(std::optional<double> scale, const engine::display::TouchEvent* event);
inline void scaleButton(const engine::display::TouchEvent& event) { scaleButton(std::nullopt, &event); }

// The standard change of scene: shows "Overlay.wait" (fade, 300 ms) whose
// listener runs 300 ms after the overlay is made.
void showOverlay(const Value& listener);

// Prints "Function not exist: <key>" for every key of the interface that the
// view lacks (or holds as false), then throws "Not implement interface" when
// any was missing.
void checkImplement(const Value& interface, const Value& view);
// Copies every function-valued member of source onto target; answers target.
Value& cloneFunctions(const Value& source, Value& target);

// The Russian plural form for a count (a number, a numeric text, or null as 0):
// forms are the form after 1, after 2 to 4, and after 5 to 20.
std::string getNumEnding(const Value& count, const std::array<std::string, 3>& forms);

// Scales the size (not the scale) uniformly to fit width x height; does not
// enlarge unless allowed.
void fitImage(engine::display::DisplayObject& image, double width, double height, bool allowEnlarge = false);
// Lowers the font size by 1 while the text overflows box x factors, down to 1.
void resizeText(engine::display::TextObject& text, double boxWidth, double boxHeight, double xScale = 1,
                double yScale = 1);
// Drops characters from the end, shown followed by "...", until the text fits.
void truncateText(engine::display::TextObject& text, double maxWidth);
// A text longer than n characters is cut after a whole word and followed by "...".
std::optional<std::string> cropText(const std::optional<std::string>& text, size_t n);

bool existsApp(const std::string& androidPackage, const std::string& iosScheme);

std::string encodeToBase64(std::string_view bytes);
// Whitespace is skipped and the text decoded whole; invalid text gives "".
std::string decodeFromBase64(std::string_view text);
// The pattern that matches the text literally in the app's text patterns.
std::string stringEscape(std::string_view text);
void tableToJSON(const Value& table, const std::string& fileName,
                 engine::system::BaseDir base = engine::system::BaseDir::Documents);

engine::display::DisplayObject& scaleImageByWidth(engine::display::DisplayObject& image);
engine::display::DisplayObject& scaleImageByHeight(engine::display::DisplayObject& image);
double scaleImageByWidthHeight(const engine::display::DisplayObject& image, double boxWidth, double boxHeight);
// Weighted choice among items carrying a whole "weight"; null for no weight.
Value getRandomItem(const engine::Array& items);
double getMiddleY(const engine::display::DisplayObject& upper, const engine::display::DisplayObject& lower);

// Process memory and texture memory, in MB.
std::pair<double, double> getMemUsage();
void printMemUsage();

}  // namespace func
