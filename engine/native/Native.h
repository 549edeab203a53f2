#pragma once
// The phone's native dialogs and services: alerts, URLs, share sheet, mail
// editor, vibration, screen flags, the busy indicator, local notifications and
// toasts. Nothing here has a real phone behind it: every request is recorded in
// a per-runtime state that tests read and answer, and the desktop run prints
// what it cannot show. Alerts queue up so a renderer can draw the top one.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Value.h"

namespace engine::native {

// ---- Alerts ---------------------------------------------------------------

using AlertId = uint64_t;  // 0 is the empty handle

struct AlertEvent {
    std::string action;  // "clicked" or "cancelled"
    int index = 0;       // the clicked button, from 1; 0 when cancelled
};
using AlertListener = std::function<void(const AlertEvent&)>;

struct Alert {
    AlertId id = 0;
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    AlertListener listener;
};

// Opens an alert with 1 to 3 buttons (an engine::Error otherwise). The newest
// alert lies on top. The listener hears exactly one event, later.
AlertId showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  AlertListener listener = {});
// Prints every alert as it opens on stderr ("[alert] title: text [buttons]").
// On by default in a real-clock run, off on the virtual clock unless set.
void setAlertEcho(bool on);
// Closes an open alert; its listener hears "cancelled" on the loop. Safe on
// stale or empty handles; answers whether the alert was open.
bool cancelAlert(AlertId id);

// Open alerts, oldest first; the last one is on top.
const std::vector<Alert>& pendingAlerts();
const Alert* topAlert();  // nullptr when none is open
// The player's answer: clicks button index (from 1) of the alert, or of the top
// alert with id 0. The listener runs at once, as for a real tap. Answers false
// when there is no such alert or button.
bool answerAlert(AlertId id, int index);
bool answerAlert(int index);
// The player leaves the alert without a button (Android back): "cancelled".
bool dismissAlert(AlertId id = 0);

// ---- URLs, exit -----------------------------------------------------------

// Asks the system to open an address. Only absolute addresses with a scheme
// are taken; the answer can be scripted with setOpenURLResult for tests.
bool openURL(const std::string& url);
const std::vector<std::string>& openedURLs();
void setOpenURLResult(bool ok);
// Whether an app answering to a URL scheme or package name is installed.
bool canOpenApp(const std::string& schemeOrPackage);
void setAppInstalled(const std::string& schemeOrPackage, bool installed);

void requestExit();

// ---- Share sheet and mail editor ------------------------------------------

struct Attachment {
    std::string filename;  // as given by the caller
    std::string baseDir;   // the caller's base directory name ("Temporary", ...) or ""
    std::string type;      // MIME type, e.g. "image/png"
};

struct ShareRequest {
    std::string service;  // "share" (Android sheet), "twitter", "sinaWeibo", ...
    std::string message;
    std::vector<Attachment> images;
    std::string url;
    std::function<void(const Value& event)> listener;
};

// Whether a share popup of the service can be shown (scripted; by default
// "share", "twitter" and "sinaWeibo" can).
bool canShowSharePopup(const std::string& service);
void setSharePopupAvailable(const std::string& service, bool available);
// Records the request; answers false when the popup cannot be shown.
bool showSharePopup(ShareRequest request);
const std::vector<ShareRequest>& shareRequests();
// Test API: the player finishes the last share popup; its listener hears
// {name "popup", type "social", action} on the loop.
bool finishSharePopup(const std::string& action = "sent");

struct MailRequest {
    std::vector<std::string> to;
    std::string subject;
    std::string body;
    std::vector<Attachment> attachments;
};
// Records the request; answers false when no mail account is set up
// (setMailAvailable(false)).
bool showMailPopup(MailRequest request);
const std::vector<MailRequest>& mailRequests();
void setMailAvailable(bool available);

// ---- Device flags ---------------------------------------------------------

// Records one vibration with the caller's two optional arguments.
void vibrate(const Value& a = {}, const Value& b = {});
int vibrationCount();
const std::vector<std::pair<Value, Value>>& vibrations();

// The idle timer: on lets the screen dim and lock by itself.
void setIdleTimer(bool enabled);
bool idleTimerEnabled();

// Android system UI visibility ("default", "immersiveSticky", ...).
void setSystemUiVisibility(const std::string& mode);
const std::string& systemUiVisibility();

void setStatusBarHidden(bool hidden);
bool statusBarHidden();

// The modal busy indicator; while on it swallows touches in the window run.
void setActivityIndicator(bool visible);
bool activityIndicatorVisible();
int activityIndicatorShowCount();

// ---- Toasts ---------------------------------------------------------------

struct ToastRecord {
    std::string message;
    Value options;
    double time = 0;
};
void toast(const std::string& message, const Value& options = {});
const std::vector<ToastRecord>& toasts();

// ---- Local notifications --------------------------------------------------

using NotificationId = uint64_t;

struct LocalNotification {
    NotificationId id = 0;
    double dueMs = 0;  // runtime time at which it is delivered
    std::string alert;
    int badge = 0;
    std::string sound;
    Value custom;
};

// Schedules a local notification seconds from now. When the clock reaches it,
// every notification listener hears {name "notification", type "local",
// alert, badge, sound, custom, applicationState "active"}.
NotificationId scheduleNotification(double seconds, const std::string& alert, int badge = 0,
                                    const std::string& sound = "", const Value& custom = {});
bool cancelNotification(NotificationId id);
void cancelAllNotifications();
std::vector<LocalNotification> scheduledNotifications();

int addNotificationListener(std::function<void(const Value& event)> fn);
void removeNotificationListener(int id);
// Delivers a notification event to the listeners (push messages, tests).
void deliverNotification(const Value& event);

}  // namespace engine::native
