// The daily wheel on the home feed: over the loopback "service/status.php",
// a last spin two days back makes the feed offer the wheel; after a spin the
// side menu's "Колесо Удачи" answers that it is not available yet.
#include <gtest/gtest.h>

#include "E2e.h"
#include "Libs/Slidemenu.h"
#include "Model/Loader/LoadManager.h"
#include "Overlay/wheelFortuneOverlay.h"
#include "Presenter/WheelOfFortunePresenter.h"
#include "Screens/home.h"
#include "Libs/DateLib.h"
#include "const.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/system/Preferences.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"

using engine::Value;

TEST(WheelOnTheFeed, OfferedWhenDueAndRefusedAfterASpin) {
    // One fixed second serves as the server's Date header and as the runtime's epoch base, so the
    // two clocks start in agreement and the result does not depend on the day the test runs.
    const int64_t now = 1'800'000'000;
    devserver::DevServer content(e2e::contentDir().string());
    content.route("POST", "/service/status.php", [now](const devserver::DevRequest&, devserver::DevResponse& res) {
        res.headers.push_back({"Date", engine::net::httpDate(now)});
        res.contentType = "application/json";
        res.body = "{\"gm_status\": \"ok\"}";
    });
    ASSERT_TRUE(content.start());
    e2e::registerAppScenes();
    engine::testing::Harness h;
    engine::runtime().setEpochBase(now);
    Const::resetSettings();
    Const::SERVER_PATH = content.baseUrl() + "/scanword/4/";
    // An empty function keeps the feedback dialog from opening during the test.
    WheelOfFortunePresenter::getVariables().FeedbackDialog.showIfPossibly = [] {};
    // 172800 seconds is 2 x 86400, two full days before now.
    engine::system::preferences().setValue(WheelOfFortunePresenter::kPrefLastShowWheel, Value(now - 172800));

    app::main();
    ASSERT_TRUE(h.waitFor([&] { return h.overlay() == Overlay::wheelFortuneOverlay::kSceneName; }, 60000))
        << "the feed offers the wheel; at " << h.currentScene() << " / " << h.overlay();
    EXPECT_EQ(h.currentScene(), Screens::home::kSceneName);
    h.advance(200);
    ASSERT_TRUE(h.tap(h.findById("wheel:spin")));
    // No advance() lies between the tap and this check, so the spin has to be saved when the
    // button is pressed, not when the wheel stops. The saved value is the time of the current date
    // table, not a count of spins.
    const int64_t midnight = DateLib::toTime(DateLib::getCurrentDateTable());
    EXPECT_EQ(engine::system::preferences().getNumber(WheelOfFortunePresenter::kPrefLastShowWheel),
              static_cast<double>(midnight));
    // Seven seconds let the wheel come to rest before the prize is picked up, and the close button
    // gets its own wait after that.
    h.advance(7000);
    ASSERT_TRUE(h.tap(h.findById("wheel:pickup")));
    h.advance(1700);
    ASSERT_TRUE(h.tap(h.findById("wheel:close")));
    ASSERT_TRUE(h.runUntil([&] { return h.overlay().empty(); }, 3000));

    Slidemenu::show();
    h.advance(1000);
    ASSERT_TRUE(h.tapText("Колесо Удачи"));
    ASSERT_TRUE(h.runUntil([] { return engine::native::topAlert() != nullptr; }, 5000));
    EXPECT_EQ(engine::native::topAlert()->message, "Увы, пока не доступно :(");
    // The alert alone is not enough: the wheel must also stay closed.
    EXPECT_NE(h.overlay(), Overlay::wheelFortuneOverlay::kSceneName);
}
