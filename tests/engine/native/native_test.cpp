/*
 * Checks the native-service layer through its recorders: instead of real system dialogs, tests
 * read back what was requested and play the user's part with calls such as answerAlert and
 * finishSharePopup. Some results reach a listener inside the call, others wait for a turn of the
 * runtime loop, and the tests tell the two apart by looking before and after advance. Every test
 * begins with Runtime::reset, which also clears the recorders, so counts start from zero.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"

using namespace engine;
namespace nv = engine::native;

class NativeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        // Lets a test look at an unhandled error afterwards; the listener that throws on purpose
        // relies on it.
        runtime().setExitOnUnhandled(false);
    }
};

TEST_F(NativeTest, AlertAnsweredByIndexReachesListenerOnce) {
    std::vector<nv::AlertEvent> got;
    auto id = nv::showAlert("Выход", "Действительно ли вы хотите выйти?", {"Да", "Нет"},
                            [&](const nv::AlertEvent& e) { got.push_back(e); });
    // This has to be a fatal check, because the next lines dereference the top alert.
    ASSERT_EQ(nv::pendingAlerts().size(), 1u);
    EXPECT_EQ(nv::topAlert()->title, "Выход");
    EXPECT_EQ(nv::topAlert()->buttons[1], "Нет");

    // Buttons are numbered from 1, so with two of them 3 and 0 are both out of range. A refused
    // answer leaves the alert open for the valid one below.
    EXPECT_FALSE(nv::answerAlert(id, 3));  // no third button
    EXPECT_FALSE(nv::answerAlert(id, 0));
    EXPECT_TRUE(nv::answerAlert(id, 2));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].action, "clicked");
    EXPECT_EQ(got[0].index, 2);
    EXPECT_TRUE(nv::pendingAlerts().empty());
    EXPECT_FALSE(nv::answerAlert(id, 1));  // already closed
    EXPECT_FALSE(nv::cancelAlert(id));
    // Gives the loop a chance to deliver a second event, which would show as a count of 2.
    runtime().advance(10);
    EXPECT_EQ(got.size(), 1u);
}

TEST_F(NativeTest, CancelledAlertHearsCancelledOnTheLoop) {
    std::vector<std::string> got;
    auto first = nv::showAlert("A", "a", {"OK"}, [&](const nv::AlertEvent& e) { got.push_back("A:" + e.action); });
    nv::showAlert("B", "b", {"OK"}, [&](const nv::AlertEvent& e) { got.push_back("B:" + e.action); });
    EXPECT_EQ(nv::topAlert()->title, "B");  // the newest lies on top

    // Cancelling goes by id, so an alert lying under another can be closed out of order.
    EXPECT_TRUE(nv::cancelAlert(first));
    EXPECT_TRUE(got.empty());  // delivered later, not inside the call
    // Zero milliseconds still run the loop, enough for the waiting event without moving the clock.
    runtime().advance(0);
    EXPECT_EQ(got, (std::vector<std::string>{"A:cancelled"}));

    EXPECT_TRUE(nv::dismissAlert());  // the player leaves the top alert
    // No advance is needed here: dismissAlert has called the listener by the time it returns,
    // unlike cancelAlert.
    EXPECT_EQ(got.back(), "B:cancelled");
    EXPECT_FALSE(nv::dismissAlert());
    EXPECT_FALSE(nv::cancelAlert(0));
}

TEST_F(NativeTest, AlertListenerMayOpenTheNextAlert) {
    nv::showAlert("Оценка приложения", "Понравилось ли Вам приложение?", {"Да", "Нет"}, [](const nv::AlertEvent& e) {
        nv::showAlert("Оценка приложения", "Хотели бы Вы оставить отзыв?", {"Да", "Позже"});
    });
    // With one argument the number is the button and the top alert is meant. The listener opens an
    // alert while the first is closing; the single pending one below must be the new one.
    EXPECT_TRUE(nv::answerAlert(1));
    ASSERT_EQ(nv::pendingAlerts().size(), 1u);
    EXPECT_EQ(nv::topAlert()->message, "Хотели бы Вы оставить отзыв?");
}

TEST_F(NativeTest, AlertButtonCountIsChecked) {
    // One to three buttons are accepted; none and four both throw.
    EXPECT_THROW(nv::showAlert("t", "m", {}), Error);
    EXPECT_THROW(nv::showAlert("t", "m", {"1", "2", "3", "4"}), Error);
    EXPECT_NO_THROW(nv::showAlert("t", "m", {"Продолжить", "Помочь исправить", "Закрыть"}));
}

TEST_F(NativeTest, ThrowingAlertListenerGoesToUnhandledErrors) {
    nv::showAlert("t", "m", {"OK"}, [](const nv::AlertEvent&) { throw Error("boom"); });
    // The exception does not come out of answerAlert, which still reports the answer as taken; the
    // error is kept by the runtime.
    EXPECT_TRUE(nv::answerAlert(1));
    ASSERT_EQ(runtime().unprocessedErrors().size(), 1u);
    // Searches within the message, so extra text around the thrown words is allowed.
    EXPECT_NE(runtime().unprocessedErrors()[0].message.find("boom"), std::string::npos);
}

TEST_F(NativeTest, OpenURLTakesOnlyAbsoluteAddresses) {
    // An accepted address has a scheme that starts with a letter, and something after the colon.
    // Slashes are not required, as the mail case shows.
    struct Case {
        const char* url;
        bool ok;
    } cases[] = {{"https://vk.com/club1", true}, {"whatsapp://send?text=%D0%B0", true}, {"mailto:a@b.c", true},
                 {"", false},                    {"vk.com/club", false},              {"://x", false},
                 {"1http://x", false},           {"http:", false}};
    for (auto& c : cases) EXPECT_EQ(nv::openURL(c.url), c.ok) << c.url;
    // Only the three accepted addresses are recorded; malformed ones leave no trace.
    EXPECT_EQ(nv::openedURLs().size(), 3u);
    nv::setOpenURLResult(false);
    EXPECT_FALSE(nv::openURL("https://play.google.com/store/apps/details?id=x"));
    // A well-formed address is recorded even when the scripted result is a failure, so the list
    // tells what was asked for and not what opened.
    EXPECT_EQ(nv::openedURLs().back(), "https://play.google.com/store/apps/details?id=x");
}

TEST_F(NativeTest, InstalledAppsAreScripted) {
    EXPECT_FALSE(nv::canOpenApp("whatsapp"));
    nv::setAppInstalled("whatsapp", true);
    EXPECT_TRUE(nv::canOpenApp("whatsapp"));
    // A web address can be opened without being registered first, while an app scheme needs
    // setAppInstalled.
    EXPECT_TRUE(nv::canOpenApp("https://x"));
}

TEST_F(NativeTest, RequestExitReachesTheRuntime) {
    nv::requestExit();
    EXPECT_TRUE(runtime().exitRequested());
}

TEST_F(NativeTest, ShareAndMailAreRecordedWithAttachments) {
    Value heard;
    nv::ShareRequest r;
    r.service = "share";
    r.message = "Подскажите, что изображено на картинке?";
    r.images.push_back({"12/q1.png", "Documents", ""});
    r.listener = [&](const Value& e) { heard = e; };
    EXPECT_TRUE(nv::showSharePopup(r));
    nv::setSharePopupAvailable("sinaWeibo", false);
    EXPECT_FALSE(nv::canShowSharePopup("sinaWeibo"));
    EXPECT_FALSE(nv::showSharePopup({"sinaWeibo", "x", {}, "", {}}));
    // The popup refused above is not recorded, so only the first request counts.
    ASSERT_EQ(nv::shareRequests().size(), 1u);
    EXPECT_EQ(nv::shareRequests()[0].images[0].filename, "12/q1.png");
    EXPECT_TRUE(nv::finishSharePopup());
    // Finishing the popup only queues the result; the listener hears it on this loop turn.
    runtime().advance(0);
    EXPECT_EQ(heard.get("action").asText(), "sent");

    nv::MailRequest m{{"support@example.org"}, "Тарвель – отчёт об ошибке", "debug info\n\n",
                      {{"screenshot_debug.png", "Temporary", "image/png"}}};
    EXPECT_TRUE(nv::showMailPopup(m));
    nv::setMailAvailable(false);
    EXPECT_FALSE(nv::showMailPopup(m));
    // As with sharing, the request made while mail was unavailable is missing from the list.
    ASSERT_EQ(nv::mailRequests().size(), 1u);
    EXPECT_EQ(nv::mailRequests()[0].attachments[0].type, "image/png");
}

TEST_F(NativeTest, DeviceFlagsAndRecordersStartCleanEachRuntime) {
    nv::vibrate();
    nv::setIdleTimer(false);
    nv::setSystemUiVisibility("immersiveSticky");
    nv::setStatusBarHidden(true);
    nv::setActivityIndicator(true);
    nv::setActivityIndicator(true);
    // One hide undoes two shows, so calls are not nested, and the repeated show adds nothing to
    // the count of 1.
    nv::setActivityIndicator(false);
    nv::toast("Правильно!", Value::object({{"duration", "short"}}));
    EXPECT_EQ(nv::vibrationCount(), 1);
    EXPECT_FALSE(nv::idleTimerEnabled());
    EXPECT_EQ(nv::systemUiVisibility(), "immersiveSticky");
    EXPECT_TRUE(nv::statusBarHidden());
    EXPECT_FALSE(nv::activityIndicatorVisible());
    EXPECT_EQ(nv::activityIndicatorShowCount(), 1);
    ASSERT_EQ(nv::toasts().size(), 1u);
    EXPECT_EQ(nv::toasts()[0].options.get("duration").asText(), "short");

    // A reset in mid-test must bring back the defaults, or settings would leak from one test into
    // the next.
    Runtime::reset(true);
    EXPECT_EQ(nv::vibrationCount(), 0);
    EXPECT_TRUE(nv::idleTimerEnabled());
    EXPECT_EQ(nv::systemUiVisibility(), "default");
    EXPECT_TRUE(nv::toasts().empty());
}

TEST_F(NativeTest, LocalNotificationArrivesWhenTheClockReachesIt) {
    std::vector<Value> got;
    nv::addNotificationListener([&](const Value& e) { got.push_back(e); });
    // The delay is in seconds: 691200 is eight days. The clock below takes milliseconds, hence the
    // factor of 1000.
    auto keep = nv::scheduleNotification(691200, "Получите 5 бесплатных подсказок!", 2, "Sounds/action-button.wav",
                                         Value::object({{"type", "BackInScanword"}}));
    auto dropped = nv::scheduleNotification(10, "x");
    EXPECT_EQ(nv::scheduledNotifications().size(), 2u);
    // This one was due after 10 seconds, so the empty list eight days later also proves that the
    // cancel worked.
    EXPECT_TRUE(nv::cancelNotification(dropped));
    EXPECT_FALSE(nv::cancelNotification(dropped));

    runtime().advance(691200.0 * 1000 - 1);
    EXPECT_TRUE(got.empty());
    // The last millisecond makes it due, which pins delivery to the exact time and not a moment
    // earlier.
    runtime().advance(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].get("type").asText(), "local");
    EXPECT_EQ(got[0].get("alert").asText(), "Получите 5 бесплатных подсказок!");
    EXPECT_EQ(got[0].get("badge").asInt(), 2);
    EXPECT_EQ(got[0].get("custom").get("type").asText(), "BackInScanword");
    EXPECT_TRUE(nv::scheduledNotifications().empty());
    // Once delivered, a notification is no longer pending and its id cancels nothing.
    EXPECT_FALSE(nv::cancelNotification(keep));
}

TEST_F(NativeTest, CancelAllDropsEveryPendingNotification) {
    int heard = 0;
    nv::addNotificationListener([&](const Value&) { ++heard; });
    nv::scheduleNotification(1, "a");
    nv::scheduleNotification(2, "b");
    nv::cancelAllNotifications();
    // Five seconds cover both due times, so a surviving notification would have been heard.
    runtime().advance(5000);
    EXPECT_EQ(heard, 0);
}
