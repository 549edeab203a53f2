/*
 * Keeps a reminder scheduled ahead and credits hints when a notification of its type is handled.
 * Start-up deals with the notification that opened the app, then schedules a new reminder; each
 * resume schedules again.
 */
#include "Model/Loader/Adapters/BackInScanwordNotification.h"

#include "Model/Settings/ConfigManager.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"

namespace Model::Loader::Adapters::BackInScanwordNotification {
namespace {

using engine::Value;

// 8 days of 86400 s each.
constexpr double kDelaySeconds = 691200;

void handle(const Value& notification) {
    // Only the type set in schedule() earns hints; other notifications are ignored.
    if (notification.get("custom").get("type").asText() != "BackInScanword") return;
    ::ConfigManager::addHints(5);
    ::ConfigManager::save();
    engine::native::showAlert("Поздравляем!", "Мы начислили вам 5 подсказок", {"OK"});
}

void schedule() {
    // Cancelling first stops reminders from piling up at each resume, but it clears every
    // scheduled notification, not just this one.
    engine::native::cancelAllNotifications();
    engine::native::scheduleNotification(kDelaySeconds, "Получите 5 бесплатных подсказок!", 2,
                                         "Sounds/action-button.wav", Value::object({{"type", "BackInScanword"}}));
}

}  // namespace

void init(const LoadManager::OnEnd&, const engine::Value& params) {
    engine::native::addNotificationListener(handle);
    // Null means that no notification opened the app.
    const Value& opened = params.get("loadArgs").get("notification");
    if (!opened.isNull()) handle(opened);
    schedule();
    engine::runtime().addSystemListener([](const engine::SystemEvent& e) {
        if (e.type == "applicationResume") schedule();
    });
    tryEndLoadModule();
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::BackInScanwordNotification
