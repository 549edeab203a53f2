// Screenshots of the feed on an Android phone and a notched iPhone: new,
// begun, solved and grey tiles, the countdown, delete mode, the tip and the
// filter dialog.
#include "HomeFixture.h"
#include "engine/system/Device.h"

using namespace homefx;

namespace {

fs::path shotDir() {
    fs::path dir = fs::path(engine::system::baseDirPath(engine::system::BaseDir::Resource)).parent_path() /
                   "screenshots" / "home";
    fs::create_directories(dir);
    return dir;
}

// For "ios" the model, safe area and pixel size are set as well; any other platform name keeps the
// harness defaults for them.
engine::testing::HarnessOptions device(const std::string& platform) {
    engine::testing::HarnessOptions o;
    o.platform = platform;
    if (platform == "ios") {
        o.model = "iPhone14,2";
        o.safeArea = engine::system::SafeAreaInsets{44, 0, 34, 0};
        o.pixelWidth = 1170;
        o.pixelHeight = 2532;
    }
    return o;
}

class FeedShots : public HomeTest, public ::testing::WithParamInterface<std::string> {
protected:
    // The device has to be handed to the base constructor. GetParam() is static and googletest
    // sets the value before building the fixture, so it can be read this early.
    FeedShots() : HomeTest(device(GetParam())) {}
};

}  // namespace

TEST_P(FeedShots, FeedTipDeleteModeAndFilterDialog) {
    makeCatalog(40);
    // The rows prepared here have the highest ids, which the "all" filter lists first.
    for (int64_t id = 30; id <= 40; ++id) markDownloaded(id);
    setPercent(40, Value());
    setPercent(39, 7);
    setPercent(38, 100);
    setPercent(37, 63);
    SQLiteHelper::execQuery(catalog(), "UPDATE scanword SET name = 'Очень длинное название сканворда' WHERE id = 36");
    brokenCovers = {"c35.jpg"};
    ConfigManager::setTutorial(1);
    // 2 * 86400 + 3600 = 176400 seconds back, which is two days and one hour before the runtime's
    // clock.
    lastModified = engine::net::httpDate(engine::runtime().epochSeconds() - 2 * 86400 - 3600);
    openHome();
    ASSERT_TRUE(waitCovers());
    h.advance(1500);
    // The platform starts every file name, so the two runs do not overwrite each other's pictures.
    const std::string p = GetParam();
    ASSERT_TRUE(h.findTextContaining("2 секунды")) << "the delete tip";
    EXPECT_TRUE(h.screenshot((shotDir() / (p + "-feed.png")).string()));

    auto target = list()->getScanwordItems().front()->group()->contentBounds();
    // A long press: the touch stays at one point, 10 units inside the first tile's corner, for
    // 1100 before it ends. The assertion below makes sure delete mode came on before the picture
    // is taken.
    h.touch("began", target.xMin + 10, target.yMin + 10);
    h.advance(1100);
    h.touch("ended", target.xMin + 10, target.yMin + 10);
    h.advance(400);
    ASSERT_TRUE(list()->deleteMode());
    EXPECT_TRUE(h.screenshot((shotDir() / (p + "-delete-mode.png")).string()));

    HomePresenter::onTapFilter();
    h.advance(400);
    ASSERT_EQ(h.overlay(), Overlay::Filter::kSceneName);
    EXPECT_TRUE(h.screenshot((shotDir() / (p + "-filter.png")).string()));
    // The first dialog is closed at once so that it does not lie under the second one in the next
    // picture.
    engine::scene::hideOverlay(false, "", 0);
    h.advance(50);

    engine::scene::Options o;
    o.isModal = true;
    // The second dialog is opened directly, so its parameters are built by hand. An empty parent
    // is enough because no row is tapped.
    o.params = Value::object({{"activeFilter", "began"},
                              {"filterList", engine::Array{Value("all"), Value("new"), Value("began"),
                                                           Value("new_began"), Value("ended"),
                                                           Value("withoutDeleted")}},
                              {"parent", Value::object()}});
    engine::scene::showOverlay(Overlay::Filter::kSceneNameV2, o);
    h.advance(400);
    EXPECT_TRUE(h.screenshot((shotDir() / (p + "-filter-v2.png")).string()));
}

INSTANTIATE_TEST_SUITE_P(Devices, FeedShots, ::testing::Values("android", "ios"));
