/*
 * Records requests for alerts, URLs, popups, vibration, toasts and screen flags in one NativeState
 * taken from the runtime, and lets the caller play the answer of the player or the system. A
 * request that needs a scheme or an available service is checked before it is recorded, and
 * several kinds are also printed when the runtime is not virtual. Alerts end through closeAlert,
 * which empties their place in the queue before the listener is told. Local notifications wait on
 * runtime timers and reach the listeners through deliverNotification.
 */
#include "engine/native/Native.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"

namespace engine::native {
namespace {

// Pairs a notification with its runtime timer, so that cancelling one can stop the other.
struct Scheduled {
    LocalNotification n;
    TimerId timer = 0;
};

// Everything the native layer was asked for during one runtime.
struct NativeState {
    // Ids count up from 1, which keeps 0 free as the empty handle that findAlert reads as "the top
    // alert".
    AlertId nextAlert = 1;
    std::vector<Alert> alerts;
    std::vector<std::string> urls;
    bool openURLResult = true;
    // Scripted answers, keyed by the exact string passed in. A stored false is an answer too and
    // differs from having no entry.
    std::map<std::string, bool> installedApps;
    std::map<std::string, bool> sharePopups{{"share", true}, {"twitter", true}, {"sinaWeibo", true}};
    std::vector<ShareRequest> shares;
    std::vector<MailRequest> mails;
    bool mailAvailable = true;
    std::vector<std::pair<Value, Value>> vibrations;
    bool idleTimer = true;
    std::string systemUi = "default";
    bool statusBarHidden = false;
    bool indicator = false;
    // Counts changes from hidden to visible, not calls.
    int indicatorShows = 0;
    std::vector<ToastRecord> toasts;
    NotificationId nextNotification = 1;
    std::map<NotificationId, Scheduled> notifications;
    int nextListener = 1;
    std::map<int, std::function<void(const Value&)>> notificationListeners;
    int alertEcho = -1;  // -1: as the clock says; 0 off; 1 on
};

// The state is looked up on each call and not cached, so the functions below work on the state of
// whichever runtime is current.
NativeState& st() { return runtime().service<NativeState>(); }

// The desktop run has no phone to hand requests to: it prints them.
bool echo() { return !runtime().isVirtual(); }

std::vector<Alert>::iterator findAlert(AlertId id) {
    auto& a = st().alerts;
    // Id 0 means the newest alert, the last in the vector. With nothing open it gives end(), the
    // same result as an unknown id.
    if (id == 0) return a.empty() ? a.end() : a.end() - 1;
    return std::find_if(a.begin(), a.end(), [&](const Alert& x) { return x.id == id; });
}

// Closes the alert and hands the event to its listener; the alert is gone from
// the queue before the listener runs, so the listener may open the next one.
bool closeAlert(AlertId id, AlertEvent ev, bool deferred) {
    auto it = findAlert(id);
    if (it == st().alerts.end()) return false;
    // The listener is moved out first because erase destroys the alert that holds it, and the
    // iterator is invalid afterwards.
    AlertListener fn = std::move(it->listener);
    st().alerts.erase(it);
    runtime().noteActivity();  // the drawn dialog goes
    if (!fn) return true;
    // The posted closure outlives this call, so it copies fn and ev. The direct call runs while
    // both locals exist and can take them by reference.
    if (deferred)
        runtime().post([fn, ev] { fn(ev); });
    else
        runtime().guard([&] { fn(ev); });
    return true;
}

// Wants a letter, then letters, digits, "+", "-" or "." up to the first colon, and at least one
// character after it. "mailto:a" passes; "http:", ":x" and "1a:b" do not.
bool hasScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return false;
    if (!std::isalpha(static_cast<unsigned char>(url[0]))) return false;
    for (size_t i = 0; i < colon; ++i) {
        unsigned char c = static_cast<unsigned char>(url[i]);
        if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return false;
    }
    return colon + 1 < url.size();
}

std::string schemeOf(const std::string& url) {
    auto colon = url.find(':');
    std::string s = url.substr(0, colon);
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

}  // namespace

// ---- Alerts ---------------------------------------------------------------

AlertId showAlert(const std::string& title, const std::string& message, const std::vector<std::string>& buttons,
                  AlertListener listener) {
    // Checked before an id is used up or anything is stored, so a refused alert leaves the state
    // as it was.
    if (buttons.empty() || buttons.size() > 3)
        throw Error("native alert needs 1 to 3 buttons, got " + std::to_string(buttons.size()));
    Alert a;
    a.id = st().nextAlert++;
    a.title = title;
    a.message = message;
    a.buttons = buttons;
    a.listener = std::move(listener);
    const int e = st().alertEcho;
    // An explicit setting wins. Only the initial -1 falls back to echo(), which is true when the
    // runtime is not virtual.
    if (e == 1 || (e < 0 && echo())) {
        std::string line = "[alert] " + title + ": " + message + " [";
        // The separator goes before each button but the first: "Yes" and "No" print as "[Yes |
        // No]".
        for (size_t i = 0; i < buttons.size(); ++i) line += (i ? " | " : "") + buttons[i];
        std::fprintf(stderr, "%s]\n", line.c_str());
    }
    st().alerts.push_back(std::move(a));
    runtime().noteActivity();
    return st().alerts.back().id;
}

void setAlertEcho(bool on) { st().alertEcho = on ? 1 : 0; }

bool cancelAlert(AlertId id) {
    // The empty handle is refused here because closeAlert would take 0 as the top alert and cancel
    // one the caller never named.
    if (id == 0) return false;
    return closeAlert(id, {"cancelled", 0}, true);
}

// A reference to the live queue: showing or closing an alert changes it and can invalidate
// iterators and pointers into it, the one from topAlert included.
const std::vector<Alert>& pendingAlerts() { return st().alerts; }

const Alert* topAlert() { return st().alerts.empty() ? nullptr : &st().alerts.back(); }

bool answerAlert(AlertId id, int index) {
    auto it = findAlert(id);
    if (it == st().alerts.end()) return false;
    // Buttons count from 1, so with two buttons 1 and 2 are accepted, 0 and 3 refused. A refused
    // index leaves the alert open.
    if (index < 1 || index > static_cast<int>(it->buttons.size())) return false;
    // The id found is passed on in place of a 0, so the alert closed is the one whose buttons were
    // just checked.
    return closeAlert(it->id, {"clicked", index}, false);
}

bool answerAlert(int index) { return answerAlert(AlertId{0}, index); }

// Unlike cancelAlert, this accepts 0 for the top alert and runs the listener within the call.
bool dismissAlert(AlertId id) { return closeAlert(id, {"cancelled", 0}, false); }

// ---- URLs, exit -----------------------------------------------------------

bool openURL(const std::string& url) {
    // An address without a usable scheme is dropped unrecorded. One that passes is recorded even
    // when the scripted result is false.
    if (!hasScheme(url)) return false;
    st().urls.push_back(url);
    if (echo()) std::printf("[openURL] %s\n", url.c_str());
    return st().openURLResult;
}

const std::vector<std::string>& openedURLs() { return st().urls; }
void setOpenURLResult(bool ok) { st().openURLResult = ok; }

bool canOpenApp(const std::string& schemeOrPackage) {
    auto& m = st().installedApps;
    auto it = m.find(schemeOrPackage);
    if (it != m.end()) return it->second;
    // The browser and the mail client are always there.
    std::string s = schemeOf(schemeOrPackage);
    return s == "http" || s == "https" || s == "mailto";
}

void setAppInstalled(const std::string& schemeOrPackage, bool installed) {
    st().installedApps[schemeOrPackage] = installed;
}

void requestExit() { runtime().requestExit(0); }

// ---- Share sheet and mail editor ------------------------------------------

bool canShowSharePopup(const std::string& service) {
    // A service with no entry counts as unavailable; find is used so that asking does not add one.
    auto it = st().sharePopups.find(service);
    return it != st().sharePopups.end() && it->second;
}

void setSharePopupAvailable(const std::string& service, bool available) { st().sharePopups[service] = available; }

bool showSharePopup(ShareRequest request) {
    if (!canShowSharePopup(request.service)) return false;
    if (echo()) {
        std::printf("[share:%s] %s", request.service.c_str(), request.message.c_str());
        for (auto& i : request.images) std::printf(" [image %s/%s]", i.baseDir.c_str(), i.filename.c_str());
        if (!request.url.empty()) std::printf(" [url %s]", request.url.c_str());
        std::printf("\n");
    }
    // Moving comes last because the lines above still read the request.
    st().shares.push_back(std::move(request));
    return true;
}

const std::vector<ShareRequest>& shareRequests() { return st().shares; }

bool finishSharePopup(const std::string& action) {
    if (st().shares.empty()) return false;
    // The listener is copied and the request stays in the list as a record, so calling this again
    // reports to the same listener again. The result is true even when the request has no
    // listener.
    auto fn = st().shares.back().listener;
    if (!fn) return true;
    Value ev = Value::object({{"name", "popup"}, {"type", "social"}, {"action", action}});
    runtime().post([fn, ev] { fn(ev); });
    return true;
}

bool showMailPopup(MailRequest request) {
    if (!st().mailAvailable) return false;
    if (echo()) {
        std::string to;
        for (auto& t : request.to) to += (to.empty() ? "" : ", ") + t;
        std::printf("[mail] to: %s\n[mail] subject: %s\n[mail] body: %s\n", to.c_str(), request.subject.c_str(),
                    request.body.c_str());
        for (auto& a : request.attachments)
            std::printf("[mail] attachment: %s/%s (%s)\n", a.baseDir.c_str(), a.filename.c_str(), a.type.c_str());
    }
    st().mails.push_back(std::move(request));
    return true;
}

const std::vector<MailRequest>& mailRequests() { return st().mails; }
void setMailAvailable(bool available) { st().mailAvailable = available; }

// ---- Device flags ---------------------------------------------------------

void vibrate(const Value& a, const Value& b) {
    st().vibrations.emplace_back(a, b);
    if (echo()) std::printf("[vibrate]\n");
}
int vibrationCount() { return static_cast<int>(st().vibrations.size()); }
const std::vector<std::pair<Value, Value>>& vibrations() { return st().vibrations; }

void setIdleTimer(bool enabled) { st().idleTimer = enabled; }
bool idleTimerEnabled() { return st().idleTimer; }

void setSystemUiVisibility(const std::string& mode) { st().systemUi = mode; }
const std::string& systemUiVisibility() { return st().systemUi; }

void setStatusBarHidden(bool hidden) { st().statusBarHidden = hidden; }
bool statusBarHidden() { return st().statusBarHidden; }

void setActivityIndicator(bool visible) {
    // Showing an indicator that is already visible adds nothing: true, true, false, true counts 2.
    if (visible && !st().indicator) ++st().indicatorShows;
    st().indicator = visible;
}
bool activityIndicatorVisible() { return st().indicator; }
int activityIndicatorShowCount() { return st().indicatorShows; }

// ---- Toasts ---------------------------------------------------------------

void toast(const std::string& message, const Value& options) {
    // The toast is stamped with runtime time, so on a virtual clock its time follows that clock.
    st().toasts.push_back({message, options, runtime().getTimer()});
    if (echo()) std::printf("[toast] %s\n", message.c_str());
}
const std::vector<ToastRecord>& toasts() { return st().toasts; }

// ---- Local notifications --------------------------------------------------

NotificationId scheduleNotification(double seconds, const std::string& alert, int badge, const std::string& sound,
                                    const Value& custom) {
    auto& s = st();
    Scheduled sc;
    sc.n.id = s.nextNotification++;
    // Negative delays count as 0, here and for the timer below, so the two agree: 1.5 seconds is
    // due 1500 ms from now, -3 is due now.
    sc.n.dueMs = runtime().getTimer() + std::max(0.0, seconds) * 1000.0;
    sc.n.alert = alert;
    sc.n.badge = badge;
    sc.n.sound = sound;
    sc.n.custom = custom;
    NotificationId id = sc.n.id;
    // The callback carries only the id and looks the entry up when it fires, so a notification
    // cancelled by then is not delivered.
    sc.timer = runtime().performWithDelay(std::max(0.0, seconds) * 1000.0, [id](const TimerEvent&) {
        auto& m = st().notifications;
        auto it = m.find(id);
        if (it == m.end()) return;
        // Copied and erased before delivery, so a listener already sees it gone from
        // scheduledNotifications and may schedule or cancel others.
        LocalNotification n = it->second.n;
        m.erase(it);
        deliverNotification(Value::object({{"name", "notification"},
                                           {"type", "local"},
                                           {"alert", n.alert},
                                           {"badge", n.badge},
                                           {"sound", n.sound},
                                           {"custom", n.custom},
                                           {"applicationState", "active"}}));
    });
    s.notifications[id] = std::move(sc);
    return id;
}

bool cancelNotification(NotificationId id) {
    auto& m = st().notifications;
    auto it = m.find(id);
    if (it == m.end()) return false;
    // The timer id lives in the entry, so it has to be used before the erase.
    runtime().cancelTimer(it->second.timer);
    m.erase(it);
    return true;
}

void cancelAllNotifications() {
    for (auto& [id, sc] : st().notifications) runtime().cancelTimer(sc.timer);
    st().notifications.clear();
}

std::vector<LocalNotification> scheduledNotifications() {
    std::vector<LocalNotification> out;
    // The map is ordered by id, so the result follows the order of scheduling, not of due times.
    for (auto& [id, sc] : st().notifications) out.push_back(sc.n);
    return out;
}

int addNotificationListener(std::function<void(const Value&)> fn) {
    int id = st().nextListener++;
    st().notificationListeners[id] = std::move(fn);
    return id;
}

void removeNotificationListener(int id) { st().notificationListeners.erase(id); }

void deliverNotification(const Value& event) {
    // Works on a copy so that listeners may add or remove listeners during the delivery. One added
    // now misses this event, and one removed now may still hear it. The order is that of
    // registration.
    auto copy = st().notificationListeners;
    for (auto& [id, fn] : copy)
        if (fn) runtime().guard([&] { fn(event); });
}

}  // namespace engine::native
