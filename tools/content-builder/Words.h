#pragma once
// The suggestion word list "Model/words.csv", made from assets/words/nouns.txt (the
// nouns that tools/word-list/make-words.js takes from two dictionaries) less the stop-list.
#include <set>
#include <string>
#include <vector>

namespace content {

// Words of a stop-list text: one lower-case word a line, "#" starts a comment.
std::set<std::string> stopListWords(const std::string& text);

// The words of a noun list (one lower-case word a line) that the player may see:
// 3 to 10 Russian letters, not on `stopList` in either spelling of Ё, upper-cased, each
// once, in a fixed shuffled order. Other lines are left out.
std::vector<std::string> suggestionWords(const std::string& nounsText, const std::set<std::string>& stopList);

// The file text: each word once, one per line (the word source counts the lines it finds).
std::string wordListText(const std::vector<std::string>& words);

}  // namespace content
