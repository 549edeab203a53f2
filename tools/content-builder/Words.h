#pragma once
// The suggestion word list "Model/words.csv" made from the hunspell Russian dictionary.
#include <string>
#include <vector>

namespace content {

// Nouns of 3 to 10 Cyrillic letters from a hunspell ".dic" text, upper-cased, each once,
// in a fixed shuffled order.
std::vector<std::string> dictionaryNouns(const std::string& dicText);

// Upper-cases Russian letters (Ё included); other characters stay.
std::string upperRussian(const std::string& word);

// The file text: each noun once, one per line (the word source counts the lines it finds).
std::string wordListText(const std::vector<std::string>& nouns);

}  // namespace content
