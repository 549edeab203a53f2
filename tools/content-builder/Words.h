#pragma once
// The suggestion word list "Model/words.csv" made from the hunspell Russian dictionary.
#include <string>
#include <vector>

namespace content {

// Line count the app's word source draws from; the list is filled up to it.
constexpr int kWordListLines = 77913;

// Nouns of 3 to 10 Cyrillic letters from a hunspell ".dic" text, upper-cased, each once,
// in a fixed shuffled order.
std::vector<std::string> dictionaryNouns(const std::string& dicText);

// Upper-cases Russian letters (Ё included); other characters stay.
std::string upperRussian(const std::string& word);

// The file text: the nouns repeated in order until `lines` lines, one per line.
std::string wordListText(const std::vector<std::string>& nouns, int lines = kWordListLines);

}  // namespace content
