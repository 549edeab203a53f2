#pragma once
// The rate-the-app dialog: at most once every three days, until the player
// agrees to leave a review, asks whether they like the app and then whether
// they would review it (the store page after "Да", the maker's community page
// after "Нет"). Its memory is three preference keys.
#include <cstdint>
#include <map>
#include <string>

namespace FeedbackDialog {

inline constexpr const char* kKeyDontShow = "isDontShowFeedbackDialog";
inline constexpr const char* kKeyLastTime = "lastTimeShowFeedbackDialog";
inline constexpr const char* kKeyCount = "countEventsForFeedback";
inline constexpr int64_t kWaitSeconds = 259200;
inline constexpr int64_t kLeastCount = 0;

// Platform name -> the app's store page; the first call counts.
void init(const std::map<std::string, std::string>& storePages);
bool isInit();
// The three-day rule; the first call only starts the clock.
void showIfPossibly();
// Opens the dialog when the player has not declined it (stored false) and the
// count reached is at least the count needed.
void showIfComplete(double reached, double needed);
void incCountEventsForFeedback();

// The maker's community page (a setting).
std::string communityPage();

}  // namespace FeedbackDialog
