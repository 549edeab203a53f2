/*
 * Builds the threshold list in ascending order, letting one setting per threshold replace the
 * identifier compiled in.
 */
#include "Model/AchievementSolvedList.h"

#include "const.h"

std::vector<AchievementSolved> AchievementSolvedList() {
    struct Default {
        int64_t count;
        const char* id;
    };
    static constexpr Default kDefaults[] = {
        {5, "CgkIzPrZ0JEBEAIQAg"},   {50, "CgkIzPrZ0JEBEAIQAw"},  {250, "CgkIzPrZ0JEBEAIQBA"},
        {500, "CgkIzPrZ0JEBEAIQBQ"}, {1000, "CgkIzPrZ0JEBEAIQBg"},
    };
    std::vector<AchievementSolved> list;
    for (const auto& d : kDefaults) {
        engine::Value id = Const::setting("GPGS_ACHIEVEMENT_SOLVED_" + std::to_string(d.count));
        // A missing, non-text or empty setting falls back to the built-in id; for 50 the key read
        // is GPGS_ACHIEVEMENT_SOLVED_50.
        list.push_back({d.count, id.isText() && !id.asText().empty() ? id.asText() : std::string(d.id)});
    }
    return list;
}
