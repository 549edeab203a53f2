#pragma once
// The word of the word-suggestion overlay: a random line of "Model/words.csv"
// among the resources (one word a line, possibly in double quotes).
#include <string>

namespace SuggestionWord {

inline constexpr const char* kWordsFile = "Model/words.csv";
inline constexpr const char* kFallbackWord = "Дормина";

// A line drawn from the shared random generator (not reseeded), without its
// double quotes, upper-cased; kFallbackWord when the list cannot be read or
// is empty. The line count is the file's own, counted once per run, so every
// line is reachable whatever the list's length.
std::string getRandomWord();

}  // namespace SuggestionWord
