// The end-of-puzzle chain and the hints-granted overlay: what opens, with which
// params, what "ОК" does, and how the window reads.
#include <gtest/gtest.h>

#include <filesystem>

#include "Libs/Crashlogs/SessionLog.h"
#include "Presenter/Win/HintsGranted.h"
#include "Presenter/Win/WinPresenter.h"
#include "View/Win/HintsGranted.h"
#include "backEvent.h"
#include "engine/core/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"

namespace scene = engine::scene;
using engine::Value;

namespace {

// An overlay that keeps the params it was opened with.
struct Recorded {
    // Both lists grow together, so the same index in each belongs to one opening. One Recorded can
    // serve several scenes and then keeps the order in which they opened.
    std::vector<std::string> names;
    std::vector<Value> params;
};

// The handler outlives this call, so the name is captured by value. The record is captured by
// reference and has to live as long as the scene may still be created.
void registerRecorder(const std::string& name, Recorded& r) {
    scene::Handlers hs;
    hs.create = [&r, name](scene::Scene&, const scene::SceneEvent& e) {
        r.names.push_back(name);
        r.params.push_back(e.params);
    };
    scene::registerScene(name, hs);
}

// Keeps every value instead of the last one, so a test can also tell how many times the presenter
// set the text.
struct CountView : HintsGranted::IView {
    std::vector<Value> counts;
    void setHintCountText(const Value& n) override { counts.push_back(n); }
};

scene::SceneEvent event(const std::string& name, const std::string& phase, Value params = {}) {
    scene::SceneEvent e;
    e.name = name;
    e.phase = phase;
    e.params = std::move(params);
    return e;
}

engine::display::TouchEvent touch(const std::string& phase) {
    engine::display::TouchEvent t;
    t.phase = phase;
    return t;
}

// Gives one line per journal entry that names a screen and skips the rest. Phase and step are
// joined with nothing between them, which reads well as long as an entry fills just one of the
// two, as in "HintsGranted(show) will" and "HintsGranted(onTapButtonOk) nextListener".
std::vector<std::string> journalScreens() {
    std::vector<std::string> out;
    for (const auto& e : SessionLog::entries())
        if (e.options && e.options->has("screen"))
            out.push_back(e.options->get("screen").asText() + " " + e.options->get("phase").asText() +
                          e.options->get("step").asText());
    return out;
}

}  // namespace

TEST(WinChain, OpensItsOverlaysInTurnWithFreshParams) {
    engine::testing::Harness h;
    Recorded r;
    registerRecorder("Test.first", r);
    registerRecorder("Test.second", r);
    // chain() hands out the shared list itself, so the assignments below change what init() opens
    // everywhere. The copy is put back before the last part, which needs the app's own chain.
    const auto saved = WinPresenter::chain();

    WinPresenter::chain() = {"Test.first", "Test.second"};
    WinPresenter::init(Value::object({{"scanword_id", 7}, {"winReward", 5}}));
    h.advance(400);
    ASSERT_EQ(r.names, std::vector<std::string>{"Test.first"});
    EXPECT_EQ(r.params[0].get("scanword_id").asInt(), 7);
    EXPECT_TRUE(r.params[0].get("listener").isFunction());
    // An overlay leads on by calling its listener. The second name opens after this call and not
    // by itself: 400 ms after init() only the first had been created.
    r.params[0].get("listener").call();
    h.advance(400);
    ASSERT_EQ(r.names.size(), 2u);
    EXPECT_EQ(r.params[1].get("winReward").asInt(), 5);
    EXPECT_FALSE(r.params[1].has("listener")) << "the last overlay has none";
    EXPECT_EQ(h.overlay(), "Test.second");

    // No argument is accepted; nothing carries over from the earlier puzzle.
    WinPresenter::chain() = {"Test.first"};
    WinPresenter::init();
    h.advance(400);
    ASSERT_EQ(r.names.size(), 3u);
    EXPECT_FALSE(r.params[2].has("scanword_id"));
    EXPECT_FALSE(r.params[2].has("listener"));
    WinPresenter::chain() = saved;

    // With the saved chain back in place, init() opens the real window, so its scene has to be
    // registered first.
    View::Win::HintsGranted::registerScene();
    WinPresenter::init(Value::object({{"winReward", 1}}));
    h.advance(400);
    EXPECT_EQ(h.overlay(), View::Win::HintsGranted::kSceneName);
}

// Calls the presenter's handlers directly, with hand-made events and a recording view. create()
// takes the view and the params that the later calls work with, so the second create(), without a
// listener, turns the same button from leading on to going back.
TEST(HintsGrantedPresenter, ShowsTheRewardAndLeadsOnOrBack) {
    engine::testing::Harness h;
    auto view = std::make_shared<CountView>();
    int nexts = 0;
    const Value next([&](const engine::Array&) {
        ++nexts;
        return Value();
    });
    const scene::SceneEvent create = event("create", "", Value::object({{"winReward", 5}, {"listener", next}}));
    HintsGranted::create(view, create);
    HintsGranted::onShow(event("show", "will"));
    HintsGranted::onShow(event("show", "did"));
    ASSERT_EQ(view->counts.size(), 1u) << "only at \"will\"";
    EXPECT_EQ(view->counts[0], Value(5));

    // The touch is reported as handled in both phases, but the listener runs at "ended" alone.
    EXPECT_TRUE(HintsGranted::onTapButtonOk(touch("began")));
    EXPECT_EQ(nexts, 0);
    EXPECT_TRUE(HintsGranted::onTapButtonOk(touch("ended")));
    EXPECT_EQ(nexts, 1);

    // Without a listener "ОК" goes back through the back stack.
    scene::registerScene("Test.a", scene::Handlers{});
    scene::registerScene("Test.b", scene::Handlers{});
    // addToStack() takes no scene name, so each scene gets 50 ms to become current before the
    // call. With Test.a and then Test.b stacked, going back from Test.b lands on Test.a.
    scene::gotoScene("Test.a");
    h.advance(50);
    backEvent::addToStack();
    scene::gotoScene("Test.b");
    h.advance(50);
    backEvent::addToStack();
    HintsGranted::create(view, event("create", "", Value::object({{"winReward", 5}})));
    EXPECT_TRUE(HintsGranted::onTapButtonOk(touch("ended")));
    h.advance(1000);
    EXPECT_EQ(h.currentScene(), "Test.a");
    HintsGranted::onHide(event("hide", "will"));
    // The journal covers the whole test in order. The "began" touch leaves no line, while the two
    // "ended" touches leave one each, naming the way taken.
    EXPECT_EQ(journalScreens(), (std::vector<std::string>{
                                    "HintsGranted(show) will", "HintsGranted(show) did",
                                    "HintsGranted(onTapButtonOk) nextListener", "HintsGranted(onTapButtonOk) toPrevScene",
                                    "HintsGranted(hide) will"}));
}

TEST(HintsGrantedView, PluralWordsAndTheWindow) {
    // Russian plurals follow the last digit: 1 takes ПОДСКАЗКА, 2 to 4 take ПОДСКАЗКИ, the others
    // ПОДСКАЗОК. Numbers ending in 11 to 14 take ПОДСКАЗОК whatever the last digit, so 21 and 11
    // differ, and 111 shows that the last two digits decide.
    struct Case {
        int n;
        const char* word;
    } cases[] = {{0, "ПОДСКАЗОК"},  {1, "ПОДСКАЗКА"},  {2, "ПОДСКАЗКИ"},  {4, "ПОДСКАЗКИ"}, {5, "ПОДСКАЗОК"},
                 {11, "ПОДСКАЗОК"}, {14, "ПОДСКАЗОК"}, {20, "ПОДСКАЗОК"}, {21, "ПОДСКАЗКА"}, {22, "ПОДСКАЗКИ"},
                 {24, "ПОДСКАЗКИ"}, {25, "ПОДСКАЗОК"}, {30, "ПОДСКАЗОК"}, {111, "ПОДСКАЗОК"}};
    for (const auto& c : cases) EXPECT_EQ(View::Win::HintsGranted::hintWord(Value(c.n)), c.word) << c.n;

    // 5 and 21 need different word forms, so each gets its own window and screenshot.
    for (int reward : {5, 21}) {
        SCOPED_TRACE(reward);
        engine::testing::Harness h;
        View::Win::HintsGranted::registerScene();
        scene::registerScene("Test.under", scene::Handlers{});
        scene::gotoScene("Test.under");
        h.advance(50);
        // The overlay is shown directly instead of through WinPresenter, so its params carry no
        // listener and "ОК" takes the way back. The 1000 ms wait below outlasts the 300 ms effect.
        scene::Options o;
        o.isModal = true;
        o.effect = "zoomOutInFade";
        o.time = 300;
        o.params = Value::object({{"scanword_id", 1}, {"winReward", reward}});
        scene::showOverlay(View::Win::HintsGranted::kSceneName, o);
        h.advance(1000);
        EXPECT_TRUE(h.findByText("ВАМ НАЧИСЛЕНО"));
        EXPECT_TRUE(h.findByText(std::to_string(reward)));
        EXPECT_TRUE(h.findByText(reward == 5 ? "ПОДСКАЗОК" : "ПОДСКАЗКА"));
        ASSERT_TRUE(h.findByText("ОК"));
        const auto dir = std::filesystem::path(engine::system::baseDirPath(engine::system::BaseDir::Resource))
                             .parent_path() / "screenshots" / "app";
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(h.screenshot((dir / ("View.Win.HintsGranted-" + std::to_string(reward) + ".png")).string()));
        EXPECT_TRUE(h.tapText("ОК"));  // nothing beneath on the back stack: it stays
        h.advance(500);
        // An error raised inside a handler may be collected by the runtime instead of failing the
        // tap, so the list is checked as well.
        EXPECT_TRUE(engine::runtime().unprocessedErrors().empty());
    }
}

// The hints-granted window's badge names the reward it grants, whatever it is.
TEST(HintsGrantedView, TheBadgeShowsTheRewardGranted) {
    // The rewards run from one digit to three, so the width check below also meets the longest
    // text, "+100".
    for (int reward : {1, 5, 21, 100}) {
        SCOPED_TRACE(reward);
        engine::testing::Harness h;
        View::Win::HintsGranted::registerScene();
        // Opening through init() lets the reward travel the real way, from the chain's params to
        // the badge.
        WinPresenter::init(Value::object({{"winReward", reward}}));
        h.advance(400);
        ASSERT_EQ(h.overlay(), View::Win::HintsGranted::kSceneName);
        auto badge = h.findById("HintsGranted:badge");
        ASSERT_TRUE(badge);
        // The lookup returns a general display object; the text and its measured width need the
        // text type.
        auto text = std::dynamic_pointer_cast<engine::display::TextObject>(badge);
        ASSERT_TRUE(text);
        EXPECT_EQ(text->text(), "+" + std::to_string(reward));
        // Compares the measured text with the width of its box; the small margin absorbs
        // floating-point rounding.
        EXPECT_LE(text->textWidth(), text->width() + 1e-6) << "inside the badge";
    }
}
