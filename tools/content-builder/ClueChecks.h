#pragma once
// Checks of the clue texts against the answers of their grid: a clue should neither give
// its answer away by the answer's own stem nor name another answer of the same grid, and
// a puzzle's title should not name one of its answers. All three speak as warnings.
#include <string>
#include <vector>

#include "PuzzleSource.h"

namespace content {

// A clue word and its answer share a stem when the first this many letters of one
// stand anywhere in the other.
constexpr size_t kSharedStemLetters = 4;

// Warnings for clue words that share a stem with the clue's own answer.
void checkOwnStems(const std::vector<const PuzzleSource*>& puzzles, std::vector<std::string>& warnings);

// Warnings for clue words that name another answer of the same grid, in any case form.
void checkCrossAnswers(const std::vector<const PuzzleSource*>& puzzles, std::vector<std::string>& warnings);

// Warnings for a title (`title`, of the puzzle `puzzle`) that names one of its answers.
void checkTitle(const PuzzleSource& puzzle, const std::string& title, std::vector<std::string>& warnings);

}  // namespace content
