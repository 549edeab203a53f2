/*
 * Checks how analytics calls travel from the Composite facade through registered adapters to the
 * services, by reading the shared journal those services write to. The facade raises on missing
 * arguments first and on a device then passes the call to its adapters, which map it to an event
 * name and parameters. Tests call an adapter's report() directly where its behaviour differs from
 * the facade's. Since the journal is shared, each test notes its length and looks just at the
 * entries added after that. Adapters have to be added again after each restart of the runtime.
 */
#include "Libs/AnalyticsComposite/Composite.h"

#include <gtest/gtest.h>

#include "Libs/AnalyticsComposite/Adapters/GoogleAnalitycs.h"
#include "Libs/AnalyticsComposite/Adapters/MixpanelAdapter.h"
#include "Libs/Firebase/Analytics.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/Analytics.h"
#include "engine/system/Device.h"

using engine::Array;
using engine::Value;

namespace {

// Returns the message of a throw as a plain string, or a marker that can itself be an expected
// result, as in the addToCart case where nothing may be raised.
std::string errorOf(const std::function<void()>& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "<no error>";
}

size_t journalSize() { return engine::sdk::analyticsLog().size(); }

}  // namespace

class AnalyticsTest : public ::testing::Test {
protected:
    void SetUp() override { start(false); }
    // The journal position is taken last, so entries from earlier tests or from the restart itself
    // stay out of fresh(). A restart also drops the registered adapters, so tests that need one
    // register it after this call.
    void start(bool simulator, const std::string& platform = "android") {
        engine::Runtime::reset(true);
        engine::runtime().setExitOnUnhandled(false);
        engine::system::setDevice(engine::system::defaultDevice(platform, simulator));
        base = journalSize();
    }
    void registerFirebase() {
        Analytics::init();
        Composite::add(Analytics::adapter());
    }
    // Copies the entries written since base. The clamp covers a journal that has become shorter
    // than base: with base 5 and 3 entries the range starts at 3 and is empty, where an unclamped
    // start would lie past the end.
    std::vector<engine::sdk::AnalyticsEntry> fresh() const {
        const auto& all = engine::sdk::analyticsLog();
        return {all.begin() + static_cast<long>(std::min(base, all.size())), all.end()};
    }
    // Journal length at the last mark; a test moves it forward to hide entries it has already
    // dealt with.
    size_t base = 0;
};

TEST_F(AnalyticsTest, MissingArgumentsRaiseOnEveryEnvironment) {
    struct Case {
        std::function<void()> call;
        std::string error;
    };
    // The reported position is that of the first absent argument: addToCart with three values
    // complains about #4. A string "2" as the quantity passes, because types are not checked here.
    const Case cases[] = {
        {[] { Composite::startLoadModule(); }, "bad argument #1 to 'startLoadModule' (string expected, got no value)"},
        {[] { Composite::search(); }, "bad argument #1 to 'search' (string expected, got no value)"},
        {[] { Composite::logEvent("e"); }, "bad argument #2 to 'logEvent' (table expected, got no value)"},
        {[] { Composite::addToCart("1", "n", "c"); }, "bad argument #4 to 'addToCart' (number expected, got no value)"},
        {[] { Composite::earnVirtualCurrency("gold", false); },
         "bad argument #2 to 'earnVirtualCurrency' (number expected, got no value)"},
        {[] { Composite::logFirstSession(); }, "bad argument #1 to 'logFirstSession' (table expected, got no value)"},
        {[] { Composite::setCurrentScreen(); }, "assertion failed!"},
        {[] { Composite::timeLoadDb(); }, "assertion failed!"},
        {[] { Composite::addToCart("1", "n", "c", "2"); }, "<no error>"},  // only presence counts
    };
    // No event leaves a simulator, but a wrong call must raise there as well, so mistakes show up
    // during development and not first on a device.
    for (bool simulator : {true, false}) {
        start(simulator);
        registerFirebase();
        for (const auto& c : cases) EXPECT_EQ(errorOf(c.call), c.error) << (simulator ? "simulator" : "device");
    }
    // The adapter's own texts where they differ from the facade's.
    EXPECT_EQ(errorOf([] { Analytics::report("timeLoadDb", {}); }),
              "bad argument #1 to 'timeLoadDb' (number expected, got no value)");
    // The fifth argument is optional, but once it carries a value it must name a currency too.
    // Four arguments alone are accepted, as the mapping test shows.
    EXPECT_EQ(errorOf([] {
                  Analytics::report("presentOffer", {"1", "n", "c", 2, Value::object({{"value", 5}})});
              }),
              "bad argument #5 to 'presentOffer' (string (currency) expected, got no value)");
}

TEST_F(AnalyticsTest, EventsReachTheServiceOnlyOnADevice) {
    start(true);
    registerFirebase();
    Composite::startLoadModule("Model.Loader.Adapters.ConfigManager");
    EXPECT_TRUE(fresh().empty());
    // The same call is repeated after a restart as a device, with the adapter registered again, so
    // the environment is the one thing that differs.
    start(false);
    registerFirebase();
    Composite::startLoadModule("Model.Loader.Adapters.ConfigManager");
    auto got = fresh();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].service, "firebase");
    EXPECT_EQ(got[0].name, "load_module_start");
    EXPECT_EQ(got[0].params, Value::object({{"module_name", "Model.Loader.Adapters.ConfigManager"}}));
}

TEST_F(AnalyticsTest, FirebaseMapping) {
    registerFirebase();
    struct Case {
        std::function<void()> call;
        std::string event;
        Value params;
    };
    // Extra parameters are merged first and the named arguments win: item_id "old" becomes "i1"
    // while extra stays. Keys are compared literally, so item_categoty and campaing must be
    // spelled the same here and in the adapter.
    const Case cases[] = {
        {[] { Composite::addToCart("i1", "hint", "hints", 3, Value::object({{"extra", 1}, {"item_id", "old"}})); },
         "add_to_cart",
         Value::object({{"extra", 1}, {"item_id", "i1"}, {"item_name", "hint"}, {"item_categoty", "hints"},
                        {"quantity", 3}})},
        {[] { Composite::campaignDetails("s", "m", "c"); }, "campaign_details",
         Value::object({{"source", "s"}, {"medium", "m"}, {"campaing", "c"}})},
        {[] { Composite::presentOffer("i", "n", "c", 1); }, "present_offer",
         Value::object({{"item_id", "i"}, {"item_name", "n"}, {"item_categoty", "c"}, {"quantity", 1}})},
        {[] { Composite::levelUp(3); }, "level_up", Value::object({{"level", 3}})},
        {[] { Composite::postScore(10, 2, "кот"); }, "post_score",
         Value::object({{"score", 10}, {"level", 2}, {"character", "кот"}})},
        {[] { Composite::viewSearchResult("слово"); }, "view_search_results", Value::object({{"search_term", "слово"}})},
        {[] { Composite::signUp("vk"); }, "sign_up", Value::object({{"sign_up_method", "vk"}})},
        {[] { Composite::appOpen(); }, "app_open", Value::object()},
        {[] { Composite::timeLoadDb(1234); }, "load_module_time", Value::object({{"time", 1234}})},
        {[] { Composite::timeLoadAllModuls(99); }, "load_all_modules_time", Value::object({{"time", 99}})},
        {[] { Composite::logEvent("custom", Value::object({{"k", "v"}})); }, "custom", Value::object({{"k", "v"}})},
        {[] {
             // The argument is a table of two functions. isFirstSession has to answer true for the
             // event to go out, and the result of getSessionLog becomes its parameters.
             Composite::logFirstSession(Value::object(
                 {{"isFirstSession", Value([](const Array&) { return Value(true); })},
                  {"getSessionLog", Value([](const Array&) { return Value::object({{"n", 1}}); })}}));
         },
         "first_session", Value::object({{"n", 1}})},
    };
    for (const auto& c : cases) {
        // Moving the mark before each call makes the size check exact: one call, one entry, with
        // nothing left from the previous case.
        base = journalSize();
        c.call();
        auto got = fresh();
        ASSERT_EQ(got.size(), 1u) << c.event;
        EXPECT_EQ(got[0].kind, "event");
        EXPECT_EQ(got[0].name, c.event);
        EXPECT_EQ(got[0].params, c.params) << c.event << " " << got[0].params.dump();
    }
    base = journalSize();
    Composite::setUserProperties("tier", "gold");
    Analytics::report("setCurrentScreen", {});  // directly: no check, the default name
    auto got = fresh();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, "userProperty");
    EXPECT_EQ(got[1].name, "defaultScreenName");
    EXPECT_EQ(got[1].params.get("screenClass").asText(), "defaultScreenClass");
}

TEST_F(AnalyticsTest, SceneTrackingReportsBeforeCreateAndSkipsTheWaitOverlay) {
    registerFirebase();
    // The names given here are left out of tracking. It is switched on before any scene is shown,
    // so the first scene is covered too.
    Composite::enableScenesTrack({"Overlay.wait"});
    std::vector<std::string> order;
    auto handlers = [&](const std::string& name) {
        engine::scene::Handlers h;
        // name is captured by value because the handler runs long after handlers() has returned.
        // The other captures are references to locals of the test, which outlive the scenes shown
        // in it.
        h.create = [&, name](engine::scene::Scene&, const engine::scene::SceneEvent&) {
            // Counting the reports at the moment of creation is what proves the order: a count of
            // 1 inside create means the screen was reported before the scene was built.
            size_t screens = 0;
            for (const auto& e : fresh())
                if (e.kind == "screen" && e.name == name) ++screens;
            order.push_back(name + " created after " + std::to_string(screens) + " report");
        };
        return h;
    };
    engine::scene::registerScene("Screens.settings", handlers("Screens.settings"));
    engine::scene::registerScene("Overlay.wait", handlers("Overlay.wait"));
    // The overlay is really created, as its entry in order shows, so the missing report is due to
    // the exclusion and not to a scene that never opened.
    engine::scene::showOverlay("Overlay.wait");
    engine::runtime().advance(100);
    engine::scene::gotoScene("Screens.settings");
    engine::runtime().advance(600);
    std::vector<std::string> screens;
    for (const auto& e : fresh())
        if (e.kind == "screen") screens.push_back(e.name + "/" + e.params.get("screenClass").asText());
    EXPECT_EQ(screens, std::vector<std::string>{"Screens.settings/defaultScreenClass"});
    EXPECT_EQ(order, (std::vector<std::string>{"Overlay.wait created after 0 report",
                                               "Screens.settings created after 1 report"}));
}

TEST_F(AnalyticsTest, IncompleteAdaptersAndTheUnregisteredOnes) {
    start(true);
    ::testing::internal::CaptureStdout();
    // On a simulator an adapter with gaps is refused by a throw, and the missing method names are
    // printed one per line. Output is captured around the call because the message itself does not
    // contain them.
    std::string error = errorOf([] { Composite::add(MixpanelAdapter::adapter()); });
    std::string printed = ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(error, "Реализованы не все методы аналитики");
    EXPECT_EQ(printed, "startLoadModule\nerrorLoadModule\ntimeoutLoadModule\ntimeLoadDb\ntimeLoadAllModuls\n");
    // The refused adapter must not stay in the list after the throw.
    EXPECT_EQ(Composite::adapterCount(), 0u);
    EXPECT_EQ(errorOf([] { Composite::add(GoogleAnalitycs::adapter()); }), "<no error>");

    // On a device the incomplete adapter is let in after the message.
    start(false);
    ::testing::internal::CaptureStdout();
    Composite::add(MixpanelAdapter::adapter());
    printed = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Реализованы не все методы аналитики"), std::string::npos);
    EXPECT_EQ(Composite::adapterCount(), 1u);
    // Adding the adapter does not connect it; the client is created by this separate call and must
    // exist before events can be sent.
    MixpanelAdapter::init("token-1");
    ASSERT_NE(MixpanelAdapter::client(), nullptr);
    base = journalSize();
    // The two calls differ in whether the adapter offers the method. signUp arrives,
    // startLoadModule is skipped without an error, and so exactly one entry is expected.
    Composite::signUp("vk");
    Composite::startLoadModule("x");  // not offered: nothing
    auto got = fresh();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].service, "mixpanel");
    EXPECT_EQ(got[0].name, "sign_up");
    EXPECT_EQ(got[0].params.get("sign_up_method").asText(), "vk");

    auto tracker = std::make_shared<engine::sdk::Tracker>();
    GoogleAnalitycs::init(tracker);
    base = journalSize();
    // This adapter was not added after the restart, so it is called directly. It does not carry
    // the table {k: 1} over, and the event has three empty values.
    GoogleAnalitycs::report("logEvent", {"custom", Value::object({{"k", 1}})});
    GoogleAnalitycs::report("postScore", {10, 2, "кот"});
    got = fresh();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "custom");
    EXPECT_EQ(got[0].params, Value::array({Value(), Value(), Value()}));
    // The arguments arrive as score 10, level 2, character, and go out in reverse order.
    EXPECT_EQ(got[1].params, Value::array({"кот", 2, 10}));
}
