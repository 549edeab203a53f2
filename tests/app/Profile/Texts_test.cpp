// The last-sync line and the world-record text of the profile.
#include <gtest/gtest.h>

#include "View/Profile/Texts.h"

namespace T = View::Profile::Texts;

// 90061 s is 86400 + 3600 + 60 + 1: a day, an hour and a minute are named and the odd second is
// dropped. Zero parts are left out, so 3600 gives hours alone.
TEST(ProfileTexts, LastSyncLine) {
    const struct {
        int64_t s;
        const char* text;
    } cases[] = {{0, "Последний раз: только что"},
                 {59, "Последний раз: только что"},
                 {60, "Последний раз: 1 мин. назад"},
                 {3600, "Последний раз: 1 ч. назад"},
                 {86400, "Последний раз: 1 д. назад"},
                 {90061, "Последний раз: 1 д. 1 ч. 1 мин. назад"}};
    for (const auto& c : cases) EXPECT_EQ(T::lastSync(c.s).value_or("<hidden>"), c.text) << c.s;
    EXPECT_FALSE(T::lastSync(-1));
}

TEST(ProfileTexts, WorldRecordIsPaddedToTwoPlaces) {
    // 10000 is 2 * 3600 + 46 * 60 + 40; 59.9 loses its fraction and a negative time shows as
    // zeros.
    EXPECT_EQ(T::worldRecord(10000), " 2 ч. 46 м. 40 с.");
    EXPECT_EQ(T::worldRecord(59.9), " 0 ч.  0 м. 59 с.");
    EXPECT_EQ(T::worldRecord(-5), " 0 ч.  0 м.  0 с.");
}
