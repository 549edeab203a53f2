/*
 * Drives the settings screen as a player would: a test opens it through the wait overlay, taps
 * rows and checks config.json, the native and push state, the sound history or the scene.
 * SettingsScreenTest supplies the scenes, the navigation and the tapping; the iOS and purge
 * fixtures derive from it to change the device or to fill a catalogue. Other tests call the two
 * presenters directly with small tables of functions as views. Scene changes take simulated time,
 * so navigation is followed by h.advance before anything is checked.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "../CatalogFixture.h"
#include "Libs/ActionBar.h"
#include "Libs/AudioManager.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Model/Loader/Adapters/AudioManager.h"
#include "Model/Settings/ConfigManager.h"
#include "Model/Settings/Data/SettingsList.h"
#include "Overlay/wait.h"
#include "Presenter/SettingsPresenter.h"
#include "Presenter/SettingsPresenter1.h"
#include "SQLiteHelper.h"
#include "Screens/settings.h"
#include "View/Settings/Borders.h"
#include "View/Settings/IView.h"
#include "PushNotification.h"
#include "backEvent.h"
#include "engine/audio/Audio.h"
#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/Push.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "engine/widget/Switch.h"
#include "const.h"
#include "func.h"

using engine::Value;
namespace scene = engine::scene;
namespace display = engine::display;

namespace {

// Reads the disk and not ConfigManager, so a test sees what was really stored. Text that does not
// parse becomes a null Value, and the callers' asInt(-1) then gives -1, which no option in
// kOptions uses.
Value readConfigFile() {
    std::ifstream in(engine::system::pathForFile("config.json", engine::system::BaseDir::Documents));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Value::parse(text).value_or(Value());
}

// Plain scenes standing in for the home feed and the two play scenes; the home
// feed pushes itself like the real one.
void registerNeighbours(int* gridCreates = nullptr) {
    scene::Handlers home;
    home.create = [](scene::Scene&, const scene::SceneEvent&) { backEvent::addToStack(); };
    scene::registerScene("Screens.home", home);
    scene::Handlers play;
    // A show event comes in two phases; without the check the scene would add itself to the back
    // stack in both.
    play.show = [](scene::Scene&, const scene::SceneEvent& e) {
        if (e.phase == "will") backEvent::addToStack();
    };
    // Both play scenes share this handler, so the name decides what is counted. The pointer is
    // kept by the handler and must outlive the registered scenes.
    play.create = [gridCreates](scene::Scene& s, const scene::SceneEvent&) {
        if (gridCreates && s.name() == "View.Scanword.SceneGrid") ++*gridCreates;
    };
    scene::registerScene("View.Scanword.SceneGrid", play);
    scene::registerScene("View.Scanword.SceneQuestionsList", play);
}

class SettingsScreenTest : public ::testing::Test {
protected:
    // The harness is built in the initialiser list, so a derived fixture has to choose its device
    // here; SetUp would be too late.
    explicit SettingsScreenTest(engine::testing::HarnessOptions o = {}) : h(o) {}
    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        Overlay::wait::registerScene();
        Screens::settings::registerScene();
        registerNeighbours(&gridCreates);
        backEvent::load();
        // The sound player as its start-up step leaves it: the named sounds, the stored switch.
        Model::Loader::Adapters::AudioManager::init({}, Value());
    }
    // Changes the scene directly, with no overlay, and lets the transition end before the test
    // looks at the result.
    void go(const std::string& name, Value params = {}) {
        scene::Options o;
        o.params = params;
        scene::gotoScene(name, o);
        h.advance(1000);
    }
    // The scene change is handed to showOverlay as a callback, with params copied into it so that
    // it does not matter when the callback runs. The wait covers the overlay and the change
    // together.
    void openSettings(Value params = {}) {
        func::showOverlay(Value([params](const engine::Array&) {
            scene::Options o;
            o.params = params;
            scene::gotoScene(Screens::settings::kSceneName, o);
            return Value();
        }));
        h.advance(1000);
    }
    // The result is null both for a missing id and for an object that is no Switch, so callers
    // check it before use.
    std::shared_ptr<engine::widget::Switch> row(const std::string& id) {
        auto obj = h.findById(id, false);
        return std::dynamic_pointer_cast<engine::widget::Switch>(obj);
    }
    // Scrolls the row into view and taps it.
    void tapRow(const std::string& id) {
        // A failed ASSERT leaves only this helper, and the calling test goes on with its next
        // line.
        auto sw = row(id);
        ASSERT_TRUE(sw) << id;
        auto scroll = Screens::settings::scrollView();
        double rowY = sw->y;
        // Aims to put the row half a view down. With a view height of 400, a row at 600 gives
        // -(600 - 200) = -400; a row at 100 would give +100, which min turns into 0 so the list is
        // not pulled below its top.
        double target = std::min(0.0, -(rowY - scroll->viewHeight() / 2));
        scroll->scrollToPosition({std::nullopt, target, 0, {}});
        ASSERT_TRUE(h.tap(sw)) << id;
        h.advance(20);
    }
    engine::testing::Harness h;
    int gridCreates = 0;
};

// Ties a row's id on the screen to its key in config.json and to the two numbers stored for it.
// The key cannot be derived from the id: PopupPercent is stored as "percent" and WideKeyboard as
// "widekeyboard".
struct OptionCase {
    const char* id;
    const char* key;
    int64_t on, off;
};
// Needs one entry for each row of SettingsList, since the test below compares the counts. Keyboard
// is the one entry that stores 2 and 1 where the others store 1 and 0.
constexpr OptionCase kOptions[] = {
    {"AutoOffDisplay", "autoOffDisplay", 1, 0}, {"Joke", "joke", 1, 0},
    {"Notifications", "notifications", 1, 0},   {"Borders", "borders", 1, 0},
    {"Suggestion", "suggestion", 1, 0},         {"Autoaim", "autoaim", 1, 0},
    {"Skip", "skip", 1, 0},                     {"EnlargeQuestion", "enlargeQuestion", 1, 0},
    {"InfinityInput", "infinityInput", 1, 0},   {"DeleteStopFirstLetter", "deleteStopFirstLetter", 1, 0},
    {"MoveGrid", "moveGrid", 1, 0},             {"Vibrator", "vibrator", 1, 0},
    {"PopupPercent", "percent", 1, 0},          {"Sound", "sound", 1, 0},
    {"Alert", "alert", 1, 0},                   {"WideKeyboard", "widekeyboard", 1, 0},
    {"Keyboard", "keyboard", 2, 1},             {"BigQuestionBar", "bigQuestionBar", 1, 0},
};

// The first pass leaves every option on, switching a row off first if it starts on, so that its
// write of the on value is a real change. The second pass then turns them all off again.
TEST_F(SettingsScreenTest, EveryRowSwitchesItsStoredOptionOnAndOff) {
    go("Screens.home");
    openSettings();
    ASSERT_EQ(h.currentScene(), "Screens.settings");
    size_t rows = 0;
    for (const Value& g : SettingsList::list().asArray()) rows += g.get("content").size();
    // A row added to the list without an entry in kOptions fails here instead of going untested.
    ASSERT_EQ(rows, std::size(kOptions));

    for (const auto& c : kOptions) {
        auto sw = row(c.id);
        ASSERT_TRUE(sw) << c.id;
        if (sw->isOn()) {  // start from off
            tapRow(c.id);
            EXPECT_EQ(readConfigFile().get(c.key).asInt(-1), c.off) << c.id;
        }
        tapRow(c.id);
        EXPECT_TRUE(row(c.id)->isOn()) << c.id;
        EXPECT_EQ(readConfigFile().get(c.key).asInt(-1), c.on) << c.id;
    }
    for (const auto& c : kOptions) {
        tapRow(c.id);
        EXPECT_FALSE(row(c.id)->isOn()) << c.id;
        EXPECT_EQ(readConfigFile().get(c.key).asInt(-1), c.off) << c.id;
    }
}

TEST_F(SettingsScreenTest, RowsShowTheStoredValues) {
    struct Case {
        int64_t keyboard, joke;
        bool keyboardOn, jokeOn;
    };
    // Only the exact "on" number counts: keyboard 3 and joke 2 both show as off, so a row does not
    // treat every non-zero value as on.
    for (const Case& c : {Case{2, 1, true, true}, Case{1, 0, false, false}, Case{3, 2, false, false}}) {
        Value file = Value::object({{"keyboard", c.keyboard}, {"joke", c.joke}});
        ConfigManager::save(file);  // a foreign table: written, memory untouched
        go("Screens.home");
        openSettings();
        EXPECT_EQ(row("Keyboard")->isOn(), c.keyboardOn) << c.keyboard;
        EXPECT_EQ(row("Joke")->isOn(), c.jokeOn) << c.joke;
        EXPECT_FALSE(row("AutoOffDisplay")->isOn());  // defaults for what the file lacks
        EXPECT_TRUE(row("WideKeyboard")->isOn());
        // Leaving removes the scene, so the next case builds its rows from the new file and does
        // not show the old ones again.
        backEvent::toPrevScene();
        h.advance(1000);
        ASSERT_EQ(h.currentScene(), "Screens.home");
        EXPECT_FALSE(scene::getScene("Screens.settings")) << "removed once hidden";
    }
}

TEST_F(SettingsScreenTest, OptionsThatActAtOnce) {
    go("Screens.home");
    // SetUp creates no borders, and group() is read below. The borders and the idle timer are both
    // put in the off state first, so that each first tap has to change something.
    View::Settings::Borders::create();
    View::Settings::Borders::setVisible(false);
    engine::native::setIdleTimer(false);
    openSettings();

    tapRow("AutoOffDisplay");
    // An enabled idle timer lets the display go dark, so it follows the option directly and is not
    // its inverse.
    EXPECT_TRUE(engine::native::idleTimerEnabled());
    tapRow("AutoOffDisplay");
    EXPECT_FALSE(engine::native::idleTimerEnabled());

    tapRow("Notifications");  // on by default: this switches it off
    EXPECT_FALSE(engine::sdk::push().isSubscribed());
    EXPECT_FALSE(PushNotification::subscription()) << "through the push wrapper";
    tapRow("Notifications");
    EXPECT_TRUE(engine::sdk::push().isSubscribed());


    tapRow("Borders");
    EXPECT_TRUE(View::Settings::Borders::group()->isVisible);
    tapRow("Borders");
    EXPECT_FALSE(View::Settings::Borders::group()->isVisible);

    // The sound player follows the stored option: off by default.
    ASSERT_FALSE(AudioManager::isSoundEnabled());
    tapRow("Sound");
    EXPECT_TRUE(AudioManager::isSoundEnabled());
    // A positive answer means the sound was started; with the switch off the same call answers 0.
    EXPECT_GT(AudioManager::playSound("button"), 0);
    tapRow("Sound");
    EXPECT_FALSE(AudioManager::isSoundEnabled());
    EXPECT_EQ(AudioManager::playSound("button"), 0);
}

TEST_F(SettingsScreenTest, AFailingPushServiceIsJournaledAndKeepsTheStoredOption) {
    go("Screens.home");
    openSettings();
    // Scripted once the screen is open, so it is the tap that meets the error.
    engine::sdk::push().script.subscriptionError = "service down";
    tapRow("Notifications");
    EXPECT_EQ(readConfigFile().get("notifications").asInt(-1), 0);
    EXPECT_EQ(h.currentScene(), "Screens.settings");
    // The failure is caught on the way and does not reach the runtime as an unhandled error, while
    // the option is stored as 0 all the same.
    EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    bool journaled = false;
    // The flag is assigned and not accumulated, so the last PushNotification entry in the journal
    // decides the result.
    for (const auto& e : SessionLog::entries())
        if (e.type == "adEvent" && e.options && e.options->get("file").asText() == "PushNotification")
            journaled = e.options->get("error").asText().find("service down") != std::string::npos;
    EXPECT_TRUE(journaled);
}

TEST_F(SettingsScreenTest, TheBackButtonGoesBackWithTheButtonSound) {
    go("Screens.home");
    openSettings();
    AudioManager::enableSound(true);
    // Sounds already in the history are skipped, so only what the tap causes can satisfy the
    // check.
    const size_t before = engine::audio::history().size();
    ASSERT_TRUE(h.tap(h.findById("settings:back")));
    h.advance(1000);
    EXPECT_EQ(h.currentScene(), "Screens.home");
    bool played = false;
    for (size_t i = before; i < engine::audio::history().size(); ++i) {
        const auto& r = engine::audio::history()[i];
        played = played || (r.action == "play" && r.sound.find("action-button.wav") != std::string::npos);
    }
    EXPECT_TRUE(played);
}

TEST_F(SettingsScreenTest, OpenedFromThePlayScreenRemovesBothPlaySceneAndComesBackToTheSamePuzzle) {
    go("Screens.home");
    // The question list is visited before the grid so that both play scenes exist when settings
    // opens; otherwise the check that both are removed would prove nothing.
    go("View.Scanword.SceneQuestionsList");
    go("View.Scanword.SceneGrid", Value::object({{"scanword_id", 3}, {"pathToScanword", "issue1/3/"}}));
    ASSERT_TRUE(scene::getScene("View.Scanword.SceneQuestionsList"));
    int createsBefore = gridCreates;
    // Opened with this source and path, the back button leads to the grid; the tests that open
    // settings without params come back to the home scene.
    openSettings(Value::object({{"source", "scanword_actionbar_settings"}, {"pathToScanword", "issue1/3/"}}));
    EXPECT_FALSE(scene::getScene("View.Scanword.SceneGrid"));
    EXPECT_FALSE(scene::getScene("View.Scanword.SceneQuestionsList"));
    EXPECT_EQ(SettingsPresenter::params().get("pathToScanword").asText(), "issue1/3/");

    ASSERT_TRUE(h.tap(h.findById("settings:back")));
    h.advance(1000);
    EXPECT_EQ(h.currentScene(), "View.Scanword.SceneGrid");
    // Compared with the earlier count because reaching the grid the first time has already raised
    // it.
    EXPECT_EQ(gridCreates, createsBefore + 1) << "built afresh";
}

TEST_F(SettingsScreenTest, ContentHeightFollowsTheRowsAndIsRecomputedOnEachDraw) {
    go("Screens.home");
    openSettings();
    auto scroll = Screens::settings::scrollView();
    ASSERT_TRUE(scroll);
    const auto& m = display::screen();
    // Four groups at 73 and 18 rows at 44, less 1, make -1 + 292 + 792 = 1083; with the 46 added
    // it is 1129 before the screen origin and the insets. A new row or group changes this sum.
    const double expected = m.screenOriginY() + (-1 + 73 * 4 + 44 * 18) + 46 + m.safeTop + m.safeBottom;
    EXPECT_DOUBLE_EQ(scroll->getScrollHeight(), expected);
    EXPECT_TRUE(h.findByText("Общее:"));
    EXPECT_TRUE(h.findByText("Настройки"));

    auto scn = std::dynamic_pointer_cast<View::Settings::IView>(scene::getScene("Screens.settings"));
    ASSERT_TRUE(scn);
    // Draws the same list a second time into the open scene. The height must stay equal although
    // the rows now exist twice, which shows that it is computed from the list anew and not added
    // to the previous height.
    scn->createScreen(SettingsPresenter::prepareList());
    EXPECT_DOUBLE_EQ(scroll->getScrollHeight(), expected);
    EXPECT_EQ(h.findAll([](const display::DisplayObject& o) { return o.id == "Joke"; }, false).size(), 2u);
}

TEST(SettingsPresenterTest, ChecksTheViewAndTakesAnyViewWithCreateScreen) {
    engine::testing::Harness h;
    engine::runtime().setExitOnUnhandled(false);
    // Capturing has to start before init, because the message is printed before the exception
    // leaves it.
    testing::internal::CaptureStdout();
    EXPECT_THROW(SettingsPresenter::init(Value::object({{"other", 1}})), engine::Error);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Function not exist: createScreen"), std::string::npos);

    EXPECT_NO_THROW(SettingsPresenter::init(View::Settings::IView::contract()));
    EXPECT_TRUE(SettingsPresenter::params().isNull());

    Value drawn;
    // Any table with a createScreen function will do as a view. This one keeps the list it is
    // handed, so the test can look at the prepared rows without a screen.
    Value view = Value::object({{"createScreen", Value([&](const engine::Array& a) {
                                     drawn = a.at(0);
                                     return Value();
                                 })}});
    SettingsPresenter::init(view);
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn.at(3).get("content").at(1).get("id").asText(), "Keyboard");
    // With nothing stored the rows show their defaults: Keyboard is off and the row before it is
    // on.
    EXPECT_FALSE(drawn.at(3).get("content").at(1).get("isOn").asBool());
    EXPECT_TRUE(drawn.at(3).get("content").at(0).get("isOn").asBool());
}

TEST(SettingsPresenterTest, UnknownIdsAndTheDormantRowKinds) {
    engine::testing::Harness h;
    // An id without an accessor reads as off, and storing it answers false instead of raising an
    // error.
    EXPECT_FALSE(SettingsPresenter::isRowOn(Value::object({{"id", "NoSuchOption"}})));
    EXPECT_FALSE(SettingsPresenter::storeRow(Value::object({{"id", "NoSuchOption"}}), true));

    // A radio group names the accessor; the chosen row's id is the stored value.
    Value& list = SettingsList::list();
    Value radio = Value::object({{"id", "Filter"}, {"type", "group"}, {"label", "Фильтр"}});
    radio["content"] = Value::array({Value::object({{"type", "radio"}, {"id", "all"}, {"label", "Все"}}),
                                     Value::object({{"type", "radio"}, {"id", "new"}, {"label", "Новые"}})});
    // The reference is to SettingsList's own list, so prepareList sees the added group, at index 4
    // behind the four built-in ones. With "new" stored, the row "all" is off and the row "new" is
    // on.
    list.push(radio);
    ConfigManager::setFilter("new");
    Value prepared = SettingsPresenter::prepareList();
    EXPECT_FALSE(prepared.at(4).get("content").at(0).get("isOn").asBool());
    EXPECT_TRUE(prepared.at(4).get("content").at(1).get("isOn").asBool());
}

class SettingsOnIosTest : public SettingsScreenTest {
protected:
    // Static because it supplies the base constructor's argument, at a time when this object's own
    // part does not exist yet.
    static engine::testing::HarnessOptions ios() {
        engine::testing::HarnessOptions o;
        o.platform = "ios";
        // The geometry checks below repeat these insets as plain numbers, 44 at the top and 34 at
        // the bottom, so both places must change together.
        o.safeArea = engine::system::SafeAreaInsets{44, 0, 34, 0};
        o.pixelWidth = 1170;
        o.pixelHeight = 2532;
        return o;
    }
    SettingsOnIosTest() : SettingsScreenTest(ios()) {}
};

TEST_F(SettingsOnIosTest, BordersCoverOutsideTheSafeAreaAboveEveryLayer) {
    View::Settings::Borders::create();
    go("Screens.home");
    openSettings();
    const auto& m = display::screen();
    auto top = h.findByName("borders:top");
    auto bottom = h.findByName("borders:bottom");
    ASSERT_TRUE(top && bottom);
    auto tb = top->contentBounds();
    auto bb = bottom->contentBounds();
    EXPECT_NEAR(tb.yMin, m.screenOriginY(), 1e-9);
    EXPECT_NEAR(tb.height(), 44, 1e-9);
    EXPECT_NEAR(tb.width(), m.actualContentWidth(), 1e-9);
    // The bottom bar has to start exactly 34 above the lower edge, but it may reach past that
    // edge, hence the looser check on yMax.
    EXPECT_NEAR(bb.yMin, m.screenOriginY() + m.actualContentHeight() - 34, 1e-9);
    EXPECT_GE(bb.yMax, m.screenOriginY() + m.actualContentHeight());

    // Above the wait overlay too: the top-most object at the top edge is the bar.
    func::showOverlay(Value([](const engine::Array&) { return Value(); }));
    h.advance(100);
    // rfind with position 0 tests for a prefix, so this finds both bars and nothing named
    // otherwise. The callback above changes no scene, which leaves just the overlay to compare
    // with.
    auto hits = h.findAll([](const display::DisplayObject& o) { return o.name.rfind("borders:", 0) == 0; });
    EXPECT_EQ(hits.size(), 2u);
    EXPECT_TRUE(display::stage().topLayer->children().size() >= 1);
    h.advance(1000);

    // The list and the bar start under the notch.
    auto scroll = Screens::settings::scrollView();
    ASSERT_TRUE(scroll);
    // The list starts below the inset and the bar, 44 + 46 = 90 under the screen's top edge.
    EXPECT_NEAR(scroll->contentBounds().yMin, m.screenOriginY() + 44 + 46, 1e-6);
    tapRow("Borders");
    EXPECT_TRUE(View::Settings::Borders::group()->isVisible);
}

TEST_F(SettingsOnIosTest, TheActionBarLiesUnderTheNotchWithItsBackButtonAndTitle) {
    go("Screens.home");
    openSettings();
    const auto& m = display::screen();
    auto back = h.findById("settings:back");
    auto title = h.findByText("Настройки");
    ASSERT_TRUE(back && title);
    auto bb = back->contentBounds();
    EXPECT_NEAR(bb.xMin, m.screenOriginX(), 1e-6);
    EXPECT_NEAR(bb.yMin, m.screenOriginY() + 44, 1e-6);
    EXPECT_NEAR(bb.width(), ActionBar::getButtonSize(), 1e-6);
    EXPECT_NEAR(bb.height(), ActionBar::getDefaultHeight(), 1e-6);
    auto tb = title->contentBounds();
    EXPECT_NEAR(tb.xMin, m.screenOriginX() + 64, 1e-6);
    // The title is centred in the bar: 44 for the inset plus 23, half of the bar's 46.
    EXPECT_NEAR((tb.yMin + tb.yMax) / 2, m.screenOriginY() + 44 + 23, 1e-6);

    // The bar's panel, in the action-bar colour, takes the touches no button takes.
    auto panel = h.findAll([](const display::DisplayObject& o) {
        return o.fill.color == display::Color{Const::ACTIONBAR_COLOR.r, Const::ACTIONBAR_COLOR.g,
                                              Const::ACTIONBAR_COLOR.b, 1};
    });
    ASSERT_FALSE(panel.empty());
    EXPECT_NEAR(panel[0]->contentBounds().width(), m.actualContentWidth(), 1e-6);
    // Hits the bar at half its height, away from the back button, and must not navigate. The tap
    // on the button afterwards shows that the panel does not cover it.
    h.tap(m.screenOriginX() + 200, m.screenOriginY() + 44 + 23);
    h.advance(1000);
    EXPECT_EQ(h.currentScene(), "Screens.settings");
    ASSERT_TRUE(h.tap(back));
    h.advance(1000);
    EXPECT_EQ(h.currentScene(), "Screens.home");
}

// Adds a catalogue and puzzle folders to the settings screen. The rows and folders differ on
// purpose: some rows have no folder, one folder has no row, and one row points out of the
// documents folder.
class PurgeTest : public SettingsScreenTest {
protected:
    void SetUp() override {
        // The base set-up comes first, as it registers the scenes that these tests navigate to.
        SettingsScreenTest::SetUp();
        namespace fs = std::filesystem;
        docs = engine::system::baseDirPath(engine::system::BaseDir::Documents);
        catalog().open(docs + "/catalog.db");
        fixture::makeCatalog(catalog(), 3, 1);
        // Marks the series as loaded, so the purge has a value to clear and a refused purge has
        // one to keep.
        SQLiteHelper::execQuery(catalog(), "UPDATE series SET is_loaded = 1");
        // A row whose path would leave the documents folder, and one without a path.
        SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword (id, name, path, series_id) VALUES (4, 'x', '../outside/', 1)");
        SQLiteHelper::execQuery(catalog(), "INSERT INTO scanword (id, name, path, series_id) VALUES (5, 'y', NULL, 1)");
        for (int i = 1; i <= 2; ++i) {
            fs::create_directories(docs + "/issue1/" + std::to_string(i));
            std::ofstream(docs + "/issue1/" + std::to_string(i) + "/data.json") << "[]";
        }
        // issue1/3 is not downloaded; "issue1/12" must not be spared by "issue1/1".
        fs::create_directories(docs + "/issue1/12");
        // A sibling of the documents folder, which is where row 4's "../outside/" leads; it exists
        // so that a wrong deletion would be noticed.
        outside = fs::path(docs).parent_path() / "outside";
        fs::create_directories(outside);
    }
    // The catalogue is reached through a global accessor and not owned by the fixture, so it is
    // closed here, before the harness member is destroyed.
    void TearDown() override { catalog().close(); }
    std::string docs;
    std::filesystem::path outside;
};

TEST_F(PurgeTest, DeletesEveryDownloadedPuzzleButTheOpenOneAndStaysInsideDocuments) {
    go("Screens.home");
    openSettings(Value::object({{"pathToScanword", "issue1/1"}}));
    // Raises the question and deletes nothing yet; the work waits for the answer given below.
    SettingsPresenter::applyEffect("CleanStorage", true);
    auto* alert = engine::native::topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title, "Хранение данных");
    EXPECT_EQ(alert->message, "Удалить все загруженные выпуски?");
    EXPECT_EQ(alert->buttons, (std::vector<std::string>{"Да", "Нет"}));
    // Answers count from 1 in the order of the buttons, so 1 is "Да" and 2 is "Нет".
    engine::native::answerAlert(1);

    EXPECT_TRUE(std::filesystem::exists(docs + "/issue1/1/data.json")) << "the open puzzle is spared";
    EXPECT_FALSE(std::filesystem::exists(docs + "/issue1/2"));
    EXPECT_TRUE(std::filesystem::exists(docs + "/issue1/12")) << "not a catalogue row";
    EXPECT_TRUE(std::filesystem::exists(outside)) << "never outside the documents folder";
    auto rows = SQLiteHelper::execQuery(catalog(), "SELECT is_loaded FROM series");
    ASSERT_EQ(rows.size(), 1u);
    // The column is selected, yet the row lacks it: the purge leaves no value where SetUp had
    // stored 1.
    EXPECT_FALSE(rows[0].has("is_loaded"));
    EXPECT_TRUE(engine::native::toasts().empty()) << "the toast wrapper shows nothing in this app";
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
}

TEST_F(PurgeTest, NoLeavesEverything) {
    // Called without opening the screen, since the question itself does not depend on it.
    SettingsPresenter::askPurge();
    engine::native::answerAlert(2);
    EXPECT_TRUE(std::filesystem::exists(docs + "/issue1/2/data.json"));
    EXPECT_EQ(SQLiteHelper::execQuery(catalog(), "SELECT is_loaded FROM series")[0].get("is_loaded").asInt(), 1);
}

TEST(SettingsPresenter1Test, SoundFlagAndIdleTimer) {
    engine::testing::Harness h;
    std::vector<int64_t> allowed;
    // This presenter also needs setIsAllowSound from its view; the values passed to it are
    // recorded in order.
    Value view = Value::object({{"createScreen", Value([](const engine::Array&) { return Value(); })},
                                {"setIsAllowSound", Value([&](const engine::Array& a) {
                                     allowed.push_back(a.at(0).asInt());
                                     return Value();
                                 })}});
    SettingsPresenter1::init(view);
    EXPECT_TRUE(backEvent::stack().empty());
    scene::SceneEvent will;
    will.name = "show";
    will.phase = "will";
    SettingsPresenter1::onShow(will);
    SettingsPresenter1::onTapCheckbox(true, Value::object({{"id", "sound"}}));  // no setter: nothing stored
    SettingsPresenter1::onTapCheckbox(true, Value::object({{"id", "AutoOffDisplay"}}));
    // The view hears 0 while the screen is set up and shown, then 1 for the sound tap. The display
    // option changes the idle timer and the stored value but adds no entry here.
    EXPECT_EQ(allowed, (std::vector<int64_t>{0, 1}));
    EXPECT_TRUE(engine::native::idleTimerEnabled());
    EXPECT_EQ(ConfigManager::getAutoOffDisplay(), 1);
}

}  // namespace

namespace {

TEST_F(SettingsScreenTest, ScreenshotOfTheSettingsScreen) {
    go("Screens.home");
    openSettings();
    const char* res = std::getenv("TARVEL_RESOURCE_DIR");
    // Must come before the path is built, because a std::filesystem::path cannot be made from a
    // null pointer.
    ASSERT_TRUE(res);
    // The pictures go beside the resource folder: "/a/res" gives "/a/screenshots". With a trailing
    // slash parent_path drops only the empty last part, and the folder would land inside the
    // resources.
    auto dir = std::filesystem::path(res).parent_path() / "screenshots";
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(h.screenshot((dir / "settings.png").string()));
}

}  // namespace
