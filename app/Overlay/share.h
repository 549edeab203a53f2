#pragma once
// The win share overlay: a player who finished a puzzle tells others on
// WhatsApp, VK, Facebook or Twitter, with the puzzle's name and the score.
// The puzzle is the scene variable "scanword_id", read when the overlay is made.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace Overlay::share {

inline constexpr const char* kSceneName = "Overlay.share";
inline constexpr size_t kTwitterNameLimit = 20;  // characters, never cut inside one

void registerScene();

// The four texts for the puzzle, with the score at the moment of the call.
std::string twitterText(int64_t scanwordId);
engine::Value facebookRecord(int64_t scanwordId);
std::string vkText(int64_t scanwordId);
std::string whatsAppText(int64_t scanwordId);

}  // namespace Overlay::share

// The WhatsApp button's handler: opens WhatsApp with the text, or toasts that
// it is not installed.
void onAskWhatsApp(int64_t scanwordId);

// The lines of the resource "phrases.txt"; an empty list, and a console line,
// when it cannot be read.
std::vector<std::string> getPhrases();
