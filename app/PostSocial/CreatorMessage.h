#pragma once
// Texts of a help request for a clue: what a stuck player sends to friends or
// posts on a network, with the answer's mask ("*" for letters not opened).
#include <string>
#include <utility>

#include "engine/core/Value.h"

namespace PostSocial::CreatorMessage {

inline constexpr const char* kFacebookTitle = "Разгадываю Zadezavuz - Дормина Моя";

// The plain text: "<clue> - это?\n" and "Слово: <mask>\n", each left out when
// its part is empty.
std::string plainText(const std::string& clue, const std::string& mask);

// The request for the network ("twiter", "facebook", "vk", "whatsapp"; any
// other name, or "", is the no-network text with the store link) and the
// plain text. "facebook" answers a post record {title, link, description,
// picture}; the others a text.
std::pair<engine::Value, std::string> getMessage(const std::string& network, const std::string& clue,
                                                 const std::string& mask);

}  // namespace PostSocial::CreatorMessage
