#pragma once
// The solved-puzzle thresholds that unlock game-service achievements, in
// ascending count: the last entry is the highest threshold and neighbouring
// entries bound the next one.
#include <cstdint>
#include <string>
#include <vector>

struct AchievementSolved {
    int64_t count = 0;
    std::string id;  // the game service's achievement identifier (a setting)
};

// 5, 50, 250, 500 and 1000 solved puzzles. The identifiers come from the
// settings GPGS_ACHIEVEMENT_SOLVED_<count>, else built-in defaults.
std::vector<AchievementSolved> AchievementSolvedList();
