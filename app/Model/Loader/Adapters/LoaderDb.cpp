/*
 * Fetches the player's catalogue after the splash delay and reports how that went. init asks
 * loader for the version when the database file is already in Documents, otherwise for the
 * database itself, and both routes answer in onLoaded. Success is judged by catalog() being open,
 * not by the record. The end goes to the listener held in the State of the current runtime, so it
 * must be set before the answer arrives.
 */
#include "Model/Loader/Adapters/LoaderDb.h"

#include "Libs/AnalyticsComposite/Composite.h"
#include "Libs/FileSystem.h"
#include "Model/Scanword/ScanwordStorage.h"
#include "SQLiteHelper.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "loader.h"

namespace Model::Loader::Adapters::LoaderDb {
namespace {

using engine::Value;

struct State {
    OnEnd onEndListener;
};

State& state() { return engine::runtime().service<State>(); }

void onLoaded(const Value& record) {
    if (!catalog().isOpen()) {
        // The step ends before the alert goes up, so an attached runner has already dealt with the
        // failure when the player sees it.
        tryEndLoadModule(Value::object({{"isError", true}}));
        loader::showMissingCatalogAlert();
        return;
    }
    const loader::Hooks& hooks = loader::hooks();
    if (record.has("timeLoad")) {
        double ms = record.get("timeLoad").asNumber();
        // A hook, when set, takes the place of the Composite report; the time is never sent to
        // both.
        if (hooks.timeLoadDb)
            hooks.timeLoadDb(ms);
        else
            Composite::timeLoadDb(ms);
    }
    if (hooks.logHints)
        hooks.logHints("app_start",
                       Value::object({{"count_completed_scanwords", ScanwordStorage::getCountCompletedScanwords()},
                                      {"count_started_scanwords", ScanwordStorage::getCountBeganScanwords()}}));
    tryEndLoadModule();
}

}  // namespace

void init(const OnEnd&, const Value&) {
    engine::runtime().performWithDelay(Const::SPLASH_SCREEN_DELAY, [](const engine::TimerEvent&) {
        if (Libs::FileSystem::fileIsExists(std::string(Const::DATABASE_NAME), engine::system::BaseDir::Documents))
            loader::getVersion(onLoaded);
        else
            loader::getDataBase(std::nullopt, onLoaded);
    });
}

bool isInit() { return catalog().isOpen(); }

void setOnEndListener(OnEnd listener) { state().onEndListener = std::move(listener); }

const OnEnd& onEndListener() { return state().onEndListener; }

void tryEndLoadModule(const Value& event) {
    // A copy: the listener may detach the step while it runs.
    OnEnd listener = state().onEndListener;
    if (listener) listener(event);
}

}  // namespace Model::Loader::Adapters::LoaderDb
