/*
 * Checks when the rating dialog appears and what each way of answering its two alerts stores and
 * opens. Tests write the stored keys, call the dialog, let the harness clock move so that the
 * alert comes up, and then answer or dismiss it through the native layer. Preferences, clock and
 * alerts belong to the current harness, so a new harness means a clean start. Time is pinned to a
 * constant, which lets ages be compared to the second.
 */
#include "Libs/FeedbackDialog.h"

#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Device.h"
#include "engine/system/Preferences.h"
#include "engine/testing/Harness.h"

using engine::Value;
namespace native = engine::native;

namespace {

constexpr int64_t kNow = 1700000000;

// The table tests also call SetUp by hand for each row, so it has to work while an earlier harness
// is still alive.
class FeedbackDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With the assignment alone, the new harness would be built first and the old one's
        // teardown would then wipe the runtime it had just prepared.
        h.reset();  // the old harness resets the runtime as it goes
        h = std::make_unique<engine::testing::Harness>();
        engine::runtime().setEpochBase(kNow);
        FeedbackDialog::init({{"android", "https://play.example/details?id=app"}, {"ios", "https://apps.example/x"}});
    }
    engine::system::Preferences& prefs() { return engine::system::preferences(); }
    // The title of the alert the dialog shows next, or "" when none comes.
    std::string nextAlert() {
        // The alert is not up yet when the dialog call returns; the clock has to move first.
        h->advance(1);
        const auto* a = native::topAlert();
        return a ? a->message : "";
    }
    std::unique_ptr<engine::testing::Harness> h;
};

}  // namespace

TEST_F(FeedbackDialogTest, TheThreeDayRule) {
    // Three days are 3 * 86400 = 259200 seconds and the comparison is strict: an age of 259200
    // shows nothing, 259201 shows the dialog. An empty optional leaves its key unwritten, and a
    // missing refusal or count does not block the dialog, while a negative count does.
    struct Case {
        const char* name;
        std::optional<bool> dontShow;
        std::optional<double> lastTime;
        std::optional<double> count;
        bool shows;
    } cases[] = {
        {"five days old, many events", false, kNow - 5 * 86400, 10000, true},
        {"declined", true, kNow - 5 * 86400, 0, false},
        {"just shown", std::nullopt, kNow, std::nullopt, false},
        {"exactly three days", std::nullopt, kNow - 259200, std::nullopt, false},
        {"three days and a second", std::nullopt, kNow - 259201, std::nullopt, true},
        {"negative count", std::nullopt, kNow - 5 * 86400, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        if (c.dontShow) prefs().setValue(FeedbackDialog::kKeyDontShow, *c.dontShow);
        if (c.lastTime) prefs().setValue(FeedbackDialog::kKeyLastTime, *c.lastTime);
        if (c.count) prefs().setValue(FeedbackDialog::kKeyCount, *c.count);
        FeedbackDialog::showIfPossibly();
        EXPECT_EQ(nextAlert(), c.shows ? "Понравилось ли Вам приложение?" : "");
    }
}

// Without a stored time the call writes the present one, so the three days run from the first
// call.
TEST_F(FeedbackDialogTest, TheFirstCallOnlyStartsTheClock) {
    FeedbackDialog::showIfPossibly();
    EXPECT_EQ(nextAlert(), "");
    EXPECT_EQ(prefs().getNumber(FeedbackDialog::kKeyLastTime), static_cast<double>(kNow));
}

TEST_F(FeedbackDialogTest, AnswerPaths) {
    // Buttons are numbered from 1. Both answers to the first question lead to the same second one,
    // but they decide which page its "yes" opens. "Later" refreshes the stored time and writes no
    // refusal; leaving either alert without a button changes nothing. A store page that fails to
    // open still sets the flag, and an alert reports the failure.
    struct Case {
        const char* name;
        std::optional<int> first, second;  // nullopt: left without a button
        bool openFails;
        std::vector<std::string> opened;
        std::optional<bool> dontShow;
        bool timeRefreshed;
        std::string lastAlert;
    } cases[] = {
        {"yes, yes", 1, 1, false, {"https://play.example/details?id=app"}, true, false, ""},
        {"yes, later", 1, 2, false, {}, std::nullopt, true, ""},
        {"no, yes", 2, 1, false, {"https://vk.com/tarvel"}, true, false, ""},
        {"no, later", 2, 2, false, {}, std::nullopt, true, ""},
        {"yes, yes, store will not open", 1, 1, true, {}, true, false, "Не удается перейти по ссылке."},
        {"first left", std::nullopt, std::nullopt, false, {}, std::nullopt, false, ""},
        {"second left", 1, std::nullopt, false, {}, std::nullopt, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // 400000 seconds is more than the 259200 needed, so the dialog is due in each row.
        prefs().setValue(FeedbackDialog::kKeyLastTime, static_cast<double>(kNow - 400000));
        native::setOpenURLResult(!c.openFails);
        FeedbackDialog::showIfPossibly();
        ASSERT_EQ(nextAlert(), "Понравилось ли Вам приложение?");
        EXPECT_EQ(native::topAlert()->title, "Оценка приложения");
        EXPECT_EQ(native::topAlert()->buttons, (std::vector<std::string>{"Да", "Нет"}));
        // These five seconds separate the moment of the answer from the moment of showing: a
        // refreshed time must be kNow + 5, not kNow.
        engine::runtime().advance(5000);  // the answer comes later
        if (c.first) {
            ASSERT_TRUE(native::answerAlert(*c.first));
            ASSERT_EQ(nextAlert(), "Хотели бы Вы оставить отзыв?");
            EXPECT_EQ(native::topAlert()->buttons, (std::vector<std::string>{"Да", "Позже"}));
            if (c.second) ASSERT_TRUE(native::answerAlert(*c.second));
            else ASSERT_TRUE(native::dismissAlert());
        } else {
            ASSERT_TRUE(native::dismissAlert());
        }
        h->advance(10);
        EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
        // For a refused link the outcome is judged by the final alert, not by the list of opened
        // addresses.
        if (!c.openFails) {
            EXPECT_EQ(native::openedURLs(), c.opened);
        }
        // Compares optionals, so a key that was never written differs from a stored false.
        EXPECT_EQ(prefs().getBool(FeedbackDialog::kKeyDontShow), c.dontShow);
        EXPECT_EQ(prefs().getNumber(FeedbackDialog::kKeyLastTime).value_or(0),
                  static_cast<double>(c.timeRefreshed ? kNow + 5 : kNow - 400000));
        const auto* top = native::topAlert();
        EXPECT_EQ(top ? top->message : "", c.lastAlert);
    }
}

TEST_F(FeedbackDialogTest, ShowIfCompleteNeedsAStoredNoAndTheCountReached) {
    FeedbackDialog::showIfComplete(10, 5);
    EXPECT_EQ(nextAlert(), "");  // never written is not "no"
    prefs().setValue(FeedbackDialog::kKeyDontShow, false);
    // The first argument is the count reached and the second the count required: 5 of 10 is too
    // few, 10 of 5 is enough. No age is needed here, unlike in the three-day rule.
    FeedbackDialog::showIfComplete(5, 10);
    EXPECT_EQ(nextAlert(), "");
    FeedbackDialog::showIfComplete(10, 5);
    EXPECT_EQ(nextAlert(), "Понравилось ли Вам приложение?");
    // A missing counter starts from zero, so two calls store 2.
    FeedbackDialog::incCountEventsForFeedback();
    FeedbackDialog::incCountEventsForFeedback();
    EXPECT_EQ(prefs().getNumber(FeedbackDialog::kKeyCount), 2.0);
}

TEST_F(FeedbackDialogTest, TheStorePageBeforeInitIsAnUnhandledErrorAndStoresNothing) {
    // Rebuilds the harness without calling init, which SetUp had already done.
    h.reset();
    h = std::make_unique<engine::testing::Harness>();
    engine::runtime().setEpochBase(kNow);
    prefs().setValue(FeedbackDialog::kKeyLastTime, static_cast<double>(kNow - 400000));
    FeedbackDialog::showIfPossibly();
    nextAlert();
    // Both alerts still come up without init; the error is raised when the second "yes" needs the
    // store address.
    native::answerAlert(1);
    nextAlert();
    native::answerAlert(1);
    ASSERT_EQ(engine::runtime().unprocessedErrors().size(), 1u);
    EXPECT_EQ(engine::runtime().unprocessedErrors()[0].message, "ERROR: FeedbackDialog is not init");
    // An optional converts to true when it holds a value, so this demands that the key was never
    // written, not that it is false.
    EXPECT_FALSE(prefs().getBool(FeedbackDialog::kKeyDontShow));
}
