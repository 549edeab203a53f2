#pragma once
// The suggestion word list "Model/words.csv" made from the hunspell Russian dictionary.
#include <set>
#include <string>
#include <vector>

namespace content {

// Words of a stop-list text: one lower-case word a line, "#" starts a comment.
std::set<std::string> stopListWords(const std::string& text);

// Nominative singular common nouns of 3 to 10 Cyrillic letters from a hunspell ".dic"
// text, upper-cased, each once, in a fixed shuffled order. Left out: case forms the
// dictionary lists as entries of their own (КРЯКУШЕЙ beside КРЯКУША), plurals beside
// their singular, possessive adjectives (КОШАЧИЙ), numerals, the Е spelling of a word
// also listed with Ё, and every word of `stopList` (lower case).
std::vector<std::string> dictionaryNouns(const std::string& dicText, const std::set<std::string>& stopList = {});

// Upper-cases Russian letters (Ё included); other characters stay.
std::string upperRussian(const std::string& word);

// The file text: each noun once, one per line (the word source counts the lines it finds).
std::string wordListText(const std::vector<std::string>& nouns);

}  // namespace content
