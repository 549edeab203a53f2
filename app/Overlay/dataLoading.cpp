/*
 * Runs the start-up steps and then moves on to the end scene. create resets the shared catalogue
 * and user, hands the steps of one table to LoadManager in order, and starts it; the progress
 * events come back to onProgress, which writes the step number and, at the end, changes the scene.
 * The State service links these calls, so an end scene has to be set before the final event
 * arrives.
 */
#include "Overlay/dataLoading.h"

#include <cstdio>

#include "Libs/TestLib/EmptyScene.h"
#include "Model/Loader/Adapters/UniversalAdapter.h"
#include "Model/Loader/LoadManager.h"
#include "Model/Settings/ConfigManager.h"
#include "SQLiteHelper.h"
#include "engine/core/Runtime.h"
#include "engine/display/Canvas.h"
#include "engine/display/Fonts.h"
#include "engine/display/Screen.h"
#include "engine/scene/Scene.h"

namespace Overlay::dataLoading {
namespace {

namespace display = engine::display;
namespace scene = engine::scene;
using engine::Value;
using Model::Loader::Adapters::UniversalAdapter;

// Lives with the runtime rather than in a scene, because create can also run with no scene at all,
// into the detached group.
struct State {
    // Weak, as the view group owns the text: once that is gone, progress is no longer written and
    // progressText returns null.
    std::weak_ptr<display::TextObject> text;
    // A strong pointer, since no parent on the stage holds this group.
    display::GroupPtr detachedView;
    std::string endScene = kHomeScene;
    Value endParams;
};
State& state() { return engine::runtime().service<State>(); }

// The kind decides which options create passes along with the name.
struct Step {
    const char* name;
    enum { Plain, Adapter, AdapterInit, Critical } kind;
};
// Steps are registered in this order. stepNames reads the same table, so the two lists agree as
// long as both leave out the Critical kind under skipLoadBd.
constexpr Step kSteps[] = {
    {"Model.Loader.Adapters.AppTransportSecurity", Step::Plain},
    {"Model.Loader.Adapters.AndroidFullscreen", Step::Plain},
    {"Model.Loader.Adapters.ConfigManager", Step::Plain},
    {"Model.Loader.Adapters.Borders", Step::Plain},
    {"Model.Loader.Adapters.AppwriteClient", Step::Plain},
    {"Model.Loader.Adapters.CrashLogs", Step::Plain},
    {"Model.Loader.Adapters.SessionLog", Step::Plain},
    {"Model.Loader.Adapters.AdManager", Step::Plain},
    {"Model.Loader.Adapters.FeedbackDialog", Step::Plain},
    {"onScreenKeyboard", Step::Adapter},
    {"PushNotification", Step::AdapterInit},
    {"apiServer", Step::AdapterInit},
    {"Model.Loader.Adapters.Gpgs", Step::Plain},
    {"Model.Loader.Adapters.AudioManager", Step::Plain},
    {"Model.Loader.Adapters.LoaderDb", Step::Critical},
};

// Reacts to "began" and "finalize" and ignores other phases. With skipLoadBd the final event
// changes no scene, so the caller stays where it is.
void onProgress(const Value& event, bool skipLoadBd) {
    const std::string phase = event.get("phase").asText();
    if (phase == "began") {
        auto text = state().text.lock();
        if (text) text->setText(event.get("id").toString() + " / " + event.get("count").toString());
    } else if (phase == "finalize" && !skipLoadBd) {
        const State& s = state();
        // The name is checked here and not in setEndScene. An unknown one leaves the loading text
        // on screen and a line on stderr.
        if (!scene::isRegistered(s.endScene)) {
            std::fprintf(stderr, "tarvel: the start-up has ended; no scene \"%s\" in this build\n",
                         s.endScene.c_str());
            return;
        }
        scene::Options o;
        o.params = s.endParams;
        // An overlay is looked at over an empty scene, as nothing else is under it.
        if (s.endScene.rfind("Overlay.", 0) == 0) {
            // A search from position 0 matches at the very start of the name: "Overlay.askVK"
            // comes here, "Screens.home" does not.
            scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
            scene::showOverlay(s.endScene, o);
            return;
        }
        scene::gotoScene(s.endScene, o);
    }
}

}  // namespace

std::vector<std::string> stepNames(bool skipLoadBd) {
    std::vector<std::string> out;
    for (const Step& s : kSteps)
        if (!(skipLoadBd && s.kind == Step::Critical)) out.push_back(s.name);
    return out;
}

void create(const display::GroupPtr& view, const Value& params) {
    const display::ScreenMetrics& m = display::screen();
    display::TextOptions o;
    o.font = display::kSystemFont;
    o.fontSize = 16;
    o.align = "center";
    auto text = display::newText(view, o);
    text->setFillColor(0, 0, 0);
    text->x = m.contentCenterX();
    text->y = m.screenOriginY() + m.safeTop + text->height();
    text->name = "loadingProgress";
    // A later create replaces this pointer, so progress goes to the newest text.
    state().text = text;

    // Both globals are emptied before a step is added, so the steps do not start on data from an
    // earlier run.
    catalog().close();
    user() = Value();

    display::displayDefaults().background = {1, 1, 1, 1};

    const bool skipLoadBd = params.get("skipLoadBd").truthy();
    // Added through its own call and not from the table, so stepNames does not list it.
    LoadManager::addAnalitycs("Model.Loader.Adapters.Analytics");
    for (const Step& s : kSteps) {
        LoadManager::Options options;
        switch (s.kind) {
            case Step::Plain: break;
            case Step::Adapter: options.adapter = UniversalAdapter::create(); break;
            case Step::AdapterInit: options.adapter = UniversalAdapter::create("init"); break;
            case Step::Critical:
                // This continues the for loop, not the switch, so the step is not registered at
                // all: 14 of the table's 15 remain.
                if (skipLoadBd) continue;
                options.isCritical = true;
                break;
        }
        LoadManager::add(s.name, options);
    }
    // Comes after the loop, when the whole list is registered. The flag is captured by value
    // because create's locals may be gone when events arrive.
    LoadManager::startLoadAllModules([skipLoadBd](const Value& e) { onProgress(e, skipLoadBd); });
}

void createDetached(const Value& params) {
    State& s = state();
    // Made once and reused: a second call adds another text to the same group.
    if (!s.detachedView) s.detachedView = std::make_shared<display::Group>();
    create(s.detachedView, params);
}

void setEndScene(const std::string& name, const Value& params) {
    state().endScene = name;
    state().endParams = params;
}

std::shared_ptr<display::TextObject> progressText() { return state().text.lock(); }

void registerScene() {
    if (scene::isRegistered(kSceneName)) return;
    scene::Handlers h;
    h.create = [](scene::Scene& self, const scene::SceneEvent& e) { create(self.view, e.params); };
    scene::registerScene(kSceneName, h);
}

}  // namespace Overlay::dataLoading
