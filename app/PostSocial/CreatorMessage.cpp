/*
 * Composes the text of a help request for each network, with links read from the settings by name.
 * The result pairs what the network gets with the plain text, which carries no link.
 */
#include "PostSocial/CreatorMessage.h"

#include "const.h"
#include "engine/data/Utf8.h"

namespace PostSocial::CreatorMessage {
namespace {

std::string link(const char* name) { return Const::setting(name).asText(); }

}  // namespace

std::string plainText(const std::string& clue, const std::string& mask) {
    std::string out;
    if (!clue.empty()) out += clue + " - это?\n";
    if (!mask.empty()) out += "Слово: " + mask + "\n";
    return out;
}

std::pair<engine::Value, std::string> getMessage(const std::string& network, const std::string& clue,
                                                 const std::string& mask) {
    const std::string plain = plainText(clue, mask);
    if (network == "twiter") return {plain + link("HELP_TWITTER_URL"), plain};
    if (network == "vk") return {plain + link("HELP_VK_URL"), plain};
    if (network == "facebook")
        return {engine::Value::object({{"title", kFacebookTitle},
                                       {"link", link("HELP_FACEBOOK_URL")},
                                       {"description", plain},
                                       {"picture", link("HELP_FACEBOOK_PICTURE")}}),
                plain};
    if (network == "whatsapp") {
        // Counts characters, not bytes: a Cyrillic letter takes two bytes in UTF-8, so the mask
        // "к*т" is 5 bytes long but 3 letters. This text gives the length and leaves the mask
        // itself out.
        const size_t letters = engine::data::utf8::length(mask);
        return {"Подскажи \"" + clue + "\" - это? Слово из " + std::to_string(letters) + " букв. Разгадываю сканворд " +
                    link("HELP_WHATSAPP_URL"),
                plain};
    }
    return {plain + "Zadezavuz: " + link("STORE_LINK"), plain};
}

}  // namespace PostSocial::CreatorMessage
