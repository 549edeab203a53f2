/*
 * Tells the step runner how to build each start-up module. The loaders registered here run later,
 * when LoadManager::loadModule first needs a path, so registering does none of the modules' own
 * work. Adapters with the common init signature go through plain; the others get a loader of their
 * own that fills in the extra parts of StepModule they need.
 */
#include "Model/Loader/Modules.h"

#include "Libs/ServerLog.h"
#include "Model/Loader/Adapters/AdManager.h"
#include "Model/Loader/Adapters/Analytics.h"
#include "Model/Loader/Adapters/AndroidFullscreen.h"
#include "Model/Loader/Adapters/AppTransportSecurity.h"
#include "Model/Loader/Adapters/AppwriteClient.h"
#include "Model/Loader/Adapters/AudioManager.h"
#include "Model/Loader/Adapters/BackInScanwordNotification.h"
#include "Model/Loader/Adapters/Borders.h"
#include "Model/Loader/Adapters/ConfigManager.h"
#include "Model/Loader/Adapters/CrashLogs.h"
#include "Model/Loader/Adapters/FeedbackDialog.h"
#include "Model/Loader/Adapters/Gpgs.h"
#include "Model/Loader/Adapters/HidderSystemUI.h"
#include "Model/Loader/Adapters/LoaderDb.h"
#include "Model/Loader/Adapters/ServerLog.h"
#include "Model/Loader/Adapters/SessionLog.h"
#include "Model/Loader/Adapters/Synchronizer.h"
#include "Model/Loader/Adapters/Void.h"
#include "Model/Loader/LoadManager.h"
#include "PushNotification.h"
#include "apiServer.h"
#include "loader.h"
#include "onScreenKeyboard.h"

namespace Model::Loader {
namespace {

using LoadManager::ModulePtr;
using LoadManager::StepModule;
using InitFn = void (*)(const LoadManager::OnEnd&, const engine::Value&);

// Sets only init. Without isInit the runner can never see the work as done, so a step registered
// this way and marked critical stops the start on any error or time-out.
void plain(std::string_view path, InitFn init) {
    // The loader outlives this call, so it captures an owned string and not the view.
    std::string name(path);
    LoadManager::registerModule(name, [name, init] {
        auto m = std::make_shared<StepModule>(name);
        m->init = init;
        return m;
    });
}

}  // namespace

void registerStartupModules() {
    namespace A = Adapters;
    plain(A::Analytics::moduleName, A::Analytics::init);
    plain(A::AppTransportSecurity::moduleName, A::AppTransportSecurity::init);
    plain(A::AndroidFullscreen::moduleName, A::AndroidFullscreen::init);
    plain(A::ConfigManager::moduleName, A::ConfigManager::init);
    plain(A::Borders::moduleName, A::Borders::init);
    plain(A::AppwriteClient::moduleName, A::AppwriteClient::init);
    plain(A::CrashLogs::moduleName, A::CrashLogs::init);
    plain(A::SessionLog::moduleName, A::SessionLog::init);
    plain(A::AdManager::moduleName, A::AdManager::init);
    plain(A::FeedbackDialog::moduleName, A::FeedbackDialog::init);
    plain(A::Gpgs::moduleName, A::Gpgs::init);
    plain(A::AudioManager::moduleName, A::AudioManager::init);
    plain(A::BackInScanwordNotification::moduleName, A::BackInScanwordNotification::init);
    plain(A::HidderSystemUI::moduleName, A::HidderSystemUI::init);
    plain(A::ServerLog::moduleName, A::ServerLog::init);
    plain(A::Void::moduleName, A::Void::init);
    plain(A::Synchronizer::moduleName, A::Synchronizer::init);

    // The catalogue step keeps its end slot itself.
    LoadManager::registerModule(std::string(A::LoaderDb::moduleName), [] {
        auto m = std::make_shared<StepModule>(std::string(A::LoaderDb::moduleName));
        m->init = [](const LoadManager::OnEnd& onEnd, const engine::Value& params) { A::LoaderDb::init(onEnd, params); };
        // Lets the runner go on after an error or a time-out if the catalogue is open by then.
        m->isInit = [] { return A::LoaderDb::isInit(); };
        // LoaderDb reports its end to its own slot, so each change of the runner's callback must
        // be copied there; otherwise the end would reach nobody and the step would time out.
        m->onEndListenerChanged = [](const LoadManager::OnEnd& l) { A::LoaderDb::setOnEndListener(l); };
        ::loader::hooks().logHints = [](const std::string& type, const engine::Value& extras) {
            ::ServerLog::logHints(type, {}, extras);
        };
        return m;
    });

    // Plain modules run as steps through UniversalAdapter.
    LoadManager::registerModule(onScreenKeyboard::moduleName, [] {
        // The keyboard's work happens at load. The module has neither init nor members, so its
        // step needs an adapter without a method name to end it.
        onScreenKeyboard::load();
        return std::make_shared<StepModule>(onScreenKeyboard::moduleName);
    });
    LoadManager::registerModule(PushNotification::moduleName, [] {
        auto m = std::make_shared<StepModule>(PushNotification::moduleName);
        // Placed among the members and not in the module's init, because PushNotification::init
        // takes no end callback. UniversalAdapter calls it by the name "init" and then ends the
        // step; without that adapter the runner would find nothing to call.
        m->members["init"] = [](const engine::Array&) { PushNotification::init(); };
        return m;
    });
    LoadManager::registerModule("apiServer", [] {
        auto m = std::make_shared<StepModule>("apiServer");
        // Arguments given to the adapter are dropped, as apiServer::init takes none.
        m->members["init"] = [](const engine::Array&) { apiServer::init(); };
        return m;
    });
}

}  // namespace Model::Loader
