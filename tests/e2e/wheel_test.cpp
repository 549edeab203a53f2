// The prize wheel as a player sees it, over the empty scene: ready, spinning,
// won with the lit sector, the final screen, and the second layout ready.
// Screenshots go to build/screenshots/e2e for a look by eye.
#include <gtest/gtest.h>

#include "E2e.h"
#include "Overlay/wheelFortuneOverlay-v2.h"
#include "Overlay/wheelFortuneOverlay.h"
#include "Presenter/WheelOfFortunePresenter.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

namespace scene = engine::scene;

TEST(WheelScreens, EveryStateDrawsFinished) {
    e2e::registerAppScenes();
    engine::testing::Harness h;
    e2e::ErrorRecorder errors;
    WheelOfFortunePresenter::getVariables().FeedbackDialog.showIfPossibly = [] {};
    scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
    h.advance(50);
    auto shot = [&](const std::string& name) {
        const auto png = e2e::screenshotDir() / ("wheel-" + name + ".png");
        ASSERT_TRUE(h.screenshot(png.string()));
        EXPECT_GT(e2e::offColourPixels(png), 1000) << png;
    };
    scene::Options o;
    o.isModal = true;
    scene::showOverlay(Overlay::wheelFortuneOverlay::kSceneName, o);
    h.advance(100);
    shot("ready");
    auto spin = h.findById("wheel:spin");
    ASSERT_TRUE(spin);
    ASSERT_TRUE(h.tap(spin));
    h.advance(1500);
    shot("spinning");
    h.advance(5500);
    ASSERT_TRUE(Overlay::wheelFortuneOverlay::wheel()->selectedSector);
    shot("won");
    ASSERT_TRUE(h.tap(h.findById("wheel:pickup")));
    h.advance(1700);
    shot("final");
    ASSERT_TRUE(h.tap(h.findById("wheel:close")));
    h.advance(1200);
    EXPECT_EQ(h.overlay(), "");
    scene::showOverlay(Overlay::wheelFortuneOverlayV2::kSceneName, o);
    h.advance(100);
    shot("v2-ready");
    ASSERT_TRUE(h.tap(h.findById("wheel:spin")));
    h.advance(7000);
    ASSERT_TRUE(h.tap(h.findById("wheel:pickup")));
    h.advance(1700);
    shot("v2-final");
    EXPECT_EQ(errors.joined(), "");
}
