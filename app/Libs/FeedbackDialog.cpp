/*
 * Asks two questions in native alerts and then opens a web page, with the outcome kept in
 * preferences. showIfPossibly decides by elapsed time and showIfComplete by a reached count; both
 * end in showDialog, whose answers lead through askReview to the store or the community page. init
 * must have supplied the store pages before the store branch runs.
 */
#include "Libs/FeedbackDialog.h"

#include "const.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/system/Device.h"
#include "engine/system/Preferences.h"

namespace FeedbackDialog {
namespace {

constexpr const char* kTitle = "Оценка приложения";
// Alert events number the buttons from 1, in the order the labels are passed.
constexpr int kFirstButton = 1;
constexpr int kSecondButton = 2;

struct State {
    bool initialised = false;
    std::map<std::string, std::string> pages;
};
State& state() { return engine::runtime().service<State>(); }

engine::system::Preferences& prefs() { return engine::system::preferences(); }
double now() { return static_cast<double>(engine::runtime().epochSeconds()); }

// Alerts open from a 1 ms timer, as the platform needs them out of the caller's turn.
void later(std::function<void()> fn) {
    engine::runtime().performWithDelay(1, [fn = std::move(fn)](const engine::TimerEvent&) { fn(); });
}

// Throws before init. A platform without a page yields an empty URL, and whenever openURL answers
// false the player gets an alert instead of an exception, so the caller carries on.
void openStorePage() {
    State& s = state();
    if (!s.initialised) throw engine::Error("ERROR: FeedbackDialog is not init");
    auto it = s.pages.find(engine::system::device().platform);
    std::string url = it == s.pages.end() ? "" : it->second;
    if (!engine::native::openURL(url)) engine::native::showAlert("Упс", "Не удается перейти по ссылке.", {"Ок"});
}

// The second question; onYes runs for "Да". Leaving the alert without a button stores nothing.
void askReview(std::function<void()> onYes) {
    // The callback is moved into the timer's closure and copied into the alert's listener, because
    // askReview has returned long before either runs.
    later([onYes = std::move(onYes)] {
        engine::native::showAlert(kTitle, "Хотели бы Вы оставить отзыв?", {"Да", "Позже"},
                                  [onYes](const engine::native::AlertEvent& e) {
                                      if (e.action != "clicked") return;
                                      if (e.index == kSecondButton) {
                                          // Postponing restarts the wait from now; this and the
                                          // very first check in showIfPossibly are the places that
                                          // set the clock.
                                          prefs().setValue(kKeyLastTime, now());
                                      } else if (e.index == kFirstButton) {
                                          engine::runtime().guard(onYes);
                                      }
                                  });
    });
}

// Both answers lead to the same second question and differ only in the page opened after it.
void showDialog() {
    later([] {
        engine::native::showAlert(kTitle, "Понравилось ли Вам приложение?", {"Да", "Нет"},
                                  [](const engine::native::AlertEvent& e) {
                                      if (e.action != "clicked") return;
                                      if (e.index == kFirstButton) {
                                          askReview([] {
                                              openStorePage();
                                              // Stored after the page call, so an exception from
                                              // openStorePage leaves the dialog enabled. A link
                                              // that merely fails to open still ends the asking.
                                              prefs().setValue(kKeyDontShow, true);
                                          });
                                      } else if (e.index == kSecondButton) {
                                          askReview([] {
                                              engine::native::openURL(communityPage());
                                              prefs().setValue(kKeyDontShow, true);
                                          });
                                      }
                                  });
    });
}

}  // namespace

void init(const std::map<std::string, std::string>& storePages) {
    State& s = state();
    // A later call is ignored entirely, even if it brings other pages.
    if (s.initialised) return;
    s.pages = storePages;
    s.initialised = true;
}

bool isInit() { return state().initialised; }

void showIfPossibly() {
    double t = now();
    double count = prefs().getNumber(kKeyCount).value_or(0);
    auto dontShow = prefs().getBool(kKeyDontShow);
    // With kLeastCount at 0 a missing count passes as 0. A missing don't-show flag counts as false
    // here.
    if (count < kLeastCount || dontShow.value_or(false)) return;
    auto last = prefs().getNumber(kKeyLastTime);
    // With no stored time there is nothing to measure from, so this call records now and shows
    // nothing.
    if (!last) {
        prefs().setValue(kKeyLastTime, t);
        return;
    }
    // The comparison is strict: with 1000000 stored, 1259200 is still too early and 1259201 opens
    // the dialog.
    if (t - *last > kWaitSeconds) showDialog();
}

// Here a missing flag blocks the dialog, unlike in showIfPossibly: false must have been stored.
// Neither the clock nor the event count is looked at.
void showIfComplete(double reached, double needed) {
    auto dontShow = prefs().getBool(kKeyDontShow);
    if (dontShow && !*dontShow && needed <= reached) showDialog();
}

void incCountEventsForFeedback() {
    prefs().setValue(kKeyCount, prefs().getNumber(kKeyCount).value_or(0) + 1);
}

std::string communityPage() {
    engine::Value v = Const::setting("VK_COMMUNITY_URL");
    // A setting that is absent or not text falls back to the built-in address.
    return v.isText() ? v.asText() : "https://vk.com/tarvel";
}

}  // namespace FeedbackDialog
