#pragma once
// A headless app with the hint screens registered, "config.json" loaded, the
// sounds on, and the ad manager driven by a probe adapter: the test says
// whether a video is ready and sends any ad event itself.
#include <gtest/gtest.h>

#include <cmath>

#include "Libs/Ads/AdManager.h"
#include "Libs/AudioManager.h"
#include "Model/Loader/Adapters/AudioManager.h"
#include "Model/Settings/ConfigManager.h"
#include "Scenes.h"
#include "const.h"
#include "engine/audio/Audio.h"
#include "engine/core/Runtime.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/system/Files.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace hints {

using engine::Value;

inline constexpr int64_t kNow = 1'800'000'000;
// The play scene the dialog opens over, here a plain stand-in.
inline constexpr const char* kPlayScene = "View.Scanword.SceneGrid";

struct HintsFixture : ::testing::Test {
    engine::testing::Harness h;
    Value adListener;
    bool videoReady = true;
    int shows = 0;
    int playSceneShows = 0;
    int playSceneCreates = 0;
    bool initAds = true;  // false: the ad manager stays uninitialised, as in the simulator

    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        engine::runtime().setEpochBase(kNow);
        Const::resetSettings();
        app::registerScenes();
        engine::scene::Handlers stand;
        stand.create = [this](engine::scene::Scene& s, const engine::scene::SceneEvent&) {
            ++playSceneCreates;
            auto bg = engine::display::newRect(s.view, 160, 284, 320, 569);
            bg->setFillColor(0.8, 0.9, 1);
        };
        stand.show = [this](engine::scene::Scene&, const engine::scene::SceneEvent& e) {
            if (e.phase == "did") ++playSceneShows;
        };
        engine::scene::registerScene(kPlayScene, stand);
        ConfigManager::load();
        ConfigManager::save();  // "config.json" on disk from the start
        Model::Loader::Adapters::AudioManager::init({}, Value());
        ::AudioManager::enableSound(true);
        AdManager::Adapter probe;
        probe.name = "Probe";
        probe.init = [this](const Value& o) { adListener = o.get("adListener"); };
        probe.load = [](const std::string&, const Value&) {};
        probe.isLoaded = [this](const std::string&) { return videoReady; };
        probe.show = [this](const std::string&, const Value&) { ++shows; };
        probe.hide = [](const std::string&) {};
        AdManager::registerAdapter("probe", probe);
        if (!initAds) return;
        AdManager::init([] {}, Value::object({{"plugin", "probe"}}));
        ASSERT_TRUE(AdManager::isInitialised());
    }

    void send(const std::string& phase, const std::string& type = "rewardedVideo", bool isError = false) {
        adListener.call({Value::object({{"phase", phase}, {"type", type}, {"isError", isError}, {"response", ""}})});
    }
    // The credited-video moment, `ago` seconds back, as stored.
    // The stored moment of the last credited video, `ago` seconds before now;
    // the clock is first moved to a whole second, so a short wait keeps "now".
    void lastVideo(int64_t ago, int64_t reward = 0) {
        const double into = std::fmod(h.now(), 1000.0);
        if (into > 0) h.advance(1000 - into);
        Value t = ConfigManager::getSettingsTable();
        t["hints"]["reward"] = reward;
        t["hints"]["unixtime"] = engine::runtime().epochSeconds() - ago;
        ConfigManager::save(t);
        ConfigManager::load();
    }
    Value stored() const {
        auto text = engine::system::readFile(engine::system::baseDirPath(engine::system::BaseDir::Documents) +
                                             "/config.json");
        return text ? Value::parse(*text).value_or(Value()) : Value();
    }
    int64_t storedHints() const { return stored().get("hints").get("count").asInt(); }
    int buttonSounds() const {
        int n = 0;
        for (const auto& r : engine::audio::history())
            n += r.action == "play" && r.sound.find("action-button.wav") != std::string::npos;
        return n;
    }
    std::string topAlertTitle() const {
        const auto* a = engine::native::topAlert();
        return a ? a->title : "<none>";
    }
    size_t alertCount() const { return engine::native::pendingAlerts().size(); }
};

}  // namespace hints
