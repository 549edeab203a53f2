// The coming-soon tile: the countdown from the version file's Last-Modified,
// its plural words, and the phrase when the moment has passed or is unknown.
#include "HomeFixture.h"
#include "View/ScanwordList/ComingSoonItemView.h"

using namespace homefx;
using View::ScanwordList::ComingSoonItemView;

namespace {

class ComingSoonTest : public HomeTest {
protected:
    // Opening home makes the tile send its HEAD request, so lastModified must be set before this
    // call. requestTime goes back to 0 when the request ends, whether or not a usable date came.
    std::shared_ptr<ComingSoonItemView> tileAfterHead() {
        makeCatalog(1);
        openHome();
        auto t = std::static_pointer_cast<ComingSoonItemView>(list()->getCommingSoonItem());
        EXPECT_TRUE(h.runUntil([&] { return t->requestTime == 0; }, 5000));
        return t;
    }
    bool showsPhrase(const ComingSoonItemView& t) {
        // The phrase and the counter exclude each other, so a tile that still has its day text
        // does not count.
        if (!t.phrase || t.dd) return false;
        for (const char* p : ComingSoonItemView::phrases())
            if (t.phrase->text() == p) return true;
        return false;
    }
};

}  // namespace

TEST_F(ComingSoonTest, CountsDownFromLastModifiedPlusSevenDays) {
    const int64_t now = engine::runtime().epochSeconds();
    // Seven days less 3 days 2 hours leaves 3 days 22 hours.
    lastModified = engine::net::httpDate(now - (3 * 86400 + 2 * 3600));
    auto t = tileAfterHead();
    ASSERT_TRUE(t->dd);
    EXPECT_EQ(t->dd->text(), "0") << "the texts change at the first tick";
    h.advance(1000);
    // 3 days 22 hours left (less the second of the first tick).
    EXPECT_EQ(t->dd->text(), "3");
    EXPECT_EQ(t->daysText->text(), "дня");
    // After the tick 21:59:59 remains. Digits are set apart by a space, and 21 takes the singular
    // "час" while 59 takes "минут".
    EXPECT_EQ(t->hh->text(), "2 1");
    EXPECT_EQ(t->hoursText->text(), "час");
    EXPECT_EQ(t->mm->text(), "5 9");
    EXPECT_EQ(t->minText->text(), "минут");
}

TEST_F(ComingSoonTest, PluralsAndDigitPairs) {
    struct Case {
        int64_t left;
        const char *days, *dayWord, *hours, *hourWord, *minutes, *minuteWord, *seconds, *secondWord;
    } cases[] = {
        {86400 + 21, "1", "день", "0 0", "часов", "0 0", "минут", "2 1", "секунда"},
        {11 * 60 + 2, "0", "дней", "0 0", "часов", "1 1", "минут", "0 2", "секунды"},
        {22 * 3600 + 5, "0", "дней", "2 2", "часа", "0 0", "минут", "0 5", "секунд"},
    };
    const int64_t now = engine::runtime().epochSeconds();
    // Two days remain, so the tile has a running counter whose texts the cases can change.
    lastModified = engine::net::httpDate(now - 5 * 86400);
    auto t = tileAfterHead();
    ASSERT_TRUE(t->dd);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        // The tile adds kWaitSeconds to the release time, so it is subtracted here. The second
        // case, 662 seconds, then reads as 11 minutes and 2 seconds.
        const int64_t release = engine::runtime().epochSeconds() + c.left - ComingSoonItemView::kWaitSeconds;
        t->setCounterTime(release);
        // The texts must be right straight after setCounterTime, with no tick in between.
        EXPECT_EQ(t->dd->text(), c.days);
        EXPECT_EQ(t->daysText->text(), c.dayWord);
        EXPECT_EQ(t->hh->text(), c.hours);
        EXPECT_EQ(t->hoursText->text(), c.hourWord);
        EXPECT_EQ(t->mm->text(), c.minutes);
        EXPECT_EQ(t->minText->text(), c.minuteWord);
        EXPECT_EQ(t->ss->text(), c.seconds);
        EXPECT_EQ(t->secText->text(), c.secondWord);
    }
}

TEST_F(ComingSoonTest, ReachingZeroGivesWayToAPhraseAndStopsTheTimer) {
    const int64_t now = engine::runtime().epochSeconds();
    // Leaves three seconds, which the five-second advance below runs past.
    lastModified = engine::net::httpDate(now - ComingSoonItemView::kWaitSeconds + 3);
    auto t = tileAfterHead();
    ASSERT_TRUE(t->dd);
    h.advance(5000);
    EXPECT_TRUE(showsPhrase(*t));
    // A timer id of 0 means that no timer is running.
    EXPECT_EQ(t->newSeriesTimer, 0u);
}

TEST_F(ComingSoonTest, PastMissingMalformedOrRefusedDateShowsThePhrase) {
    struct Case {
        const char* name;
        std::string header;
        int status;
    } cases[] = {
        {"exactly seven days ago", "", 200},
        {"no header", "", 200},
        {"malformed", "yesterday, around noon", 200},
        {"server error", "", 500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        lastModified = c.header;
        // The date is worked out here because it depends on the clock of the runtime just reset.
        // Zero seconds left already counts as passed.
        if (std::string(c.name) == "exactly seven days ago")
            lastModified = engine::net::httpDate(engine::runtime().epochSeconds() - ComingSoonItemView::kWaitSeconds);
        const int status = c.status;
        // status is captured by value, since the handler is still registered after the loop
        // variable is gone.
        server.route("HEAD", "/scanword/4/version", [this, status](const devserver::DevRequest&, devserver::DevResponse& res) {
            res.status = status;
            if (!lastModified.empty()) res.headers.push_back({"Last-Modified", lastModified});
        });
        // The index of the case, 0 to 3, names a separate data root for each round.
        engine::system::setDataRoot(h.dataRoot() + "/" + std::to_string(&c - cases));
        auto t = tileAfterHead();
        EXPECT_TRUE(showsPhrase(*t));
        EXPECT_EQ(t->newSeriesTimer, 0u);
    }
}

TEST_F(ComingSoonTest, CleanMakesANewTileWithItsOwnRequest) {
    auto t = tileAfterHead();
    const size_t heads = server.requestCount();
    HomePresenter::onSelectFilter("all");
    auto again = list()->getCommingSoonItem();
    ASSERT_TRUE(again);
    // t keeps the old tile alive, so the new one can't reuse its address and the comparison is
    // meaningful.
    EXPECT_NE(again.get(), t.get());
    EXPECT_EQ(list()->tileList().front(), again) << "cell 0 again";
    EXPECT_TRUE(h.runUntil([&] { return server.requestCount() > heads; }, 3000));
}
