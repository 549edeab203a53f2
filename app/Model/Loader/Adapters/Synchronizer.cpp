/*
 * Runs a full sync between the server and the player's progress, racing it against a give-up
 * timer. Whichever comes first ends the step: the sync's answer cancels the timer, and the timer
 * stops the sync if the splash screen is still showing. The timer id lives in the State of the
 * current runtime, with 0 meaning that none is pending.
 */
#include "Model/Loader/Adapters/Synchronizer.h"

#include <exception>

#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "apiServer.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "synchronizer.h"

namespace Model::Loader::Adapters::Synchronizer {
namespace {

struct State {
    engine::TimerId giveUp = 0;
};
State& state() { return engine::runtime().service<State>(); }

void alertNoSync() {
    engine::native::showAlert("Синхронизация",
                              "Не можем подключиться к серверу для синхронизации прогресса игры. Повторим попытку позже",
                              {"Ок"});
}

void start() {
    synchronizer::initFullSync();
    State& s = state();
    engine::runtime().cancelTimer(s.giveUp);
    // The limit is in seconds and the timer in milliseconds: a limit of 20 gives 20 * 1000 / 2 =
    // 10000 ms.
    s.giveUp = engine::runtime().performWithDelay(
        static_cast<double>(synchronizer::getMaxTimeSync()) * 1000 / 2, [](const engine::TimerEvent&) {
            state().giveUp = 0;
            // Once the player has left the splash screen nothing is waiting on the sync, so it is
            // left to run.
            if (engine::scene::getSceneName("current") != "Screens.splash") return;
            synchronizer::stop();
            tryEndLoadModule();
            alertNoSync();
        });
    synchronizer::syncFull([](const engine::Value& e) {
        engine::runtime().cancelTimer(state().giveUp);
        state().giveUp = 0;
        if (e.get("isError").truthy())
            alertNoSync();
        else
            ::ConfigManager::load();
        tryEndLoadModule();
    });
}

}  // namespace

void init(const LoadManager::OnEnd&, const engine::Value&) {
    if (!catalog().isOpen()) return tryEndLoadModule(engine::Value::object({{"isError", true}}));
    // A player who is not signed in has nothing to sync, which counts as success.
    if (!apiServer::isSingIn()) return tryEndLoadModule();
    try {
        start();
    } catch (const std::exception& e) {
        SessionLog::errorLoadModule(
            engine::Value::object({{"loaderAdapters", "Synchronizer"}, {"errorMessage", std::string(e.what())}}));
        tryEndLoadModule();
    }
}

void tryEndLoadModule(const engine::Value& event) { LoadManager::tryEndLoadModule(moduleName, event); }

}  // namespace Model::Loader::Adapters::Synchronizer
