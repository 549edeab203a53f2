#pragma once
// Reading checks over a whole catalogue: every answer a word of the Russian hunspell
// dictionary (proper names marked in the source aside), answers not used over and over,
// and a report that lists every clue with its answer for a person to read through.
#include <memory>
#include <string>
#include <vector>

#include "Tree.h"

namespace content {

// The Russian dictionary the answers are checked against.
class Speller {
 public:
  // Answers null with an error when the dictionary files cannot be read.
  static std::unique_ptr<Speller> open(const std::string& affPath, const std::string& dicPath, std::string& error);
  virtual ~Speller() = default;
  // `word` in upper or lower case.
  virtual bool knows(const std::string& word) const = 0;
};

// Where Debian keeps the dictionary.
extern const char* const kRussianAff;
extern const char* const kRussianDic;

// An answer may stand this many times in a catalogue before the check speaks up. Two-letter
// answers are a closed set of some thirty nouns (the notes, a few Greek letters, ИЛ, ЯД, УМ)
// that every grid needs a few of, so they may come back more often.
constexpr int kMaxAnswerUses = 2;
constexpr int kMaxTwoLetterUses = 4;

// Errors for answers the dictionary does not know (names aside).
void checkSpelling(const std::vector<const PuzzleSource*>& puzzles, const Speller& speller,
                   std::vector<std::string>& errors);

// Warnings for answers used more often than the limits above across the puzzles.
void checkRepeats(const std::vector<const PuzzleSource*>& puzzles, std::vector<std::string>& warnings);

// The reading report: each puzzle's clues as "ANSWER — clue text", names marked.
std::string clueReport(const Catalog& catalog);

}  // namespace content
