// The friends list over the simulated VK client and a loopback picture host.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "Model/Settings/ConfigManager.h"
#include "Overlay/friendsList.h"
#include "Presenter/FriendsListPresenter.h"
#include "Scenes.h"
#include "View/FriendsList/FriendsListManager.h"
#include "engine/core/Runtime.h"
#include "engine/data/ValueText.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/sdk/Social.h"
#include "engine/system/Paths.h"
#include "engine/testing/Harness.h"
#include "tools/devserver/DevServer.h"

namespace fs = std::filesystem;
using engine::Value;
using engine::display::Paint;
using engine::system::BaseDir;

namespace {

// Reads in binary, so picture bytes arrive unchanged; a file that can't be opened gives an empty
// string.
std::string resourceBytes(const std::string& name) {
    std::ifstream in(engine::system::pathForFile(name, BaseDir::Resource), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const char* kPicture = "Images/win-cup.png";

// A view that records the presenter's calls and passes them on to a real FriendsListManager, so a
// test can check both what the presenter asked for and the rows that came of it.
class ListView : public FriendsListPresenter::IView {
public:
    ListView() {
        FriendsListManager::Options o;
        o.parent = engine::display::newGroup();
        list = FriendsListManager::create(o);
    }
    void updateFriendsList(const Value& records) override {
        ++updates;
        // Each reply replaces the list, so the rows of the previous one are dropped before the new
        // ones are built.
        list->clean();
        list->update(records, FriendsListPresenter::onInvite);
    }
    void updateAvatar(const Value& id, const std::string& file) override {
        // Kept as "id:file", for example "11:11.png". Failed pictures are recorded too, so an
        // entry means the row's turn is over, not that a picture loaded.
        avatars.push_back(engine::data::scalarText(id) + ":" + file);
        list->updateAvatar(id, file);
    }
    void close(const std::string&, double) override { ++closes; }

    std::shared_ptr<FriendsListManager> list;
    std::vector<std::string> avatars;
    int updates = 0, closes = 0;
};

// Joins the presenter, a recording view and a loopback server. The simulated VK client answers
// after a delay, so tests step the clock with h.advance and look at the state between answers.
class FriendsListTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        ASSERT_TRUE(server.start());
        view = std::make_shared<ListView>();
        // The view must be in place before any show or reply, as the presenter reports to it.
        FriendsListPresenter::init(view);
    }
    void TearDown() override {
        engine::Runtime::reset(true);
        server.stop();
    }
    void friends(std::vector<engine::sdk::Vk::Friend> f) { engine::sdk::vk().script.friends = std::move(f); }
    // Plays both show phases with no time between them, so the list reply comes after "did". The
    // busy indicator test plays the phases itself to try the other order.
    void open() {
        engine::scene::SceneEvent e;
        e.phase = "will";
        FriendsListPresenter::show(e);
        e.phase = "did";
        FriendsListPresenter::show(e);
    }
    // Puts a real picture under the name the presenter looks for, such as 11.png, which spares it
    // both the address request and the download.
    void cache(const std::string& id) {
        std::ofstream(engine::system::pathForFile(id + ".png", BaseDir::Temporary), std::ios::binary)
            << resourceBytes(kPicture);
    }
    bool hasPicture(const std::string& id) {
        // at throws for an unknown id, so a missing row fails the test instead of passing as a row
        // without a picture.
        auto row = view->list->friends.at(id);
        return row->photo->fill.kind == Paint::Kind::Image;
    }
    // Counts requests for whatever path, so a fetch of an unexpected address shows up too.
    size_t downloads() { return server.requests().size(); }

    engine::testing::Harness h;
    devserver::DevServer server;
    std::shared_ptr<ListView> view;
};

TEST_F(FriendsListTest, CachedPicturesShowWithoutRequestAndRowsLayFromTheTop) {
    friends({{11, "Аня", "Петрова"}, {12, "Борис", ""}, {13, "Вера", "Ким"}});
    for (auto id : {"11", "12", "13"}) cache(id);
    open();
    // The indicator is up while the list is awaited and has to be gone once the reply is in,
    // within 200 ms.
    EXPECT_TRUE(engine::native::activityIndicatorVisible());
    h.advance(200);
    EXPECT_FALSE(engine::native::activityIndicatorVisible());
    // Rows lie 72 apart: the first at 40, the third at 40 + 2 * 72 = 184. Another 40 below the
    // last one gives the height, 184 + 40 = 224.
    EXPECT_DOUBLE_EQ(view->list->scroll->getScrollHeight(), 224);
    EXPECT_DOUBLE_EQ(view->list->friends.at("11")->panel->y, 40);
    EXPECT_DOUBLE_EQ(view->list->friends.at("13")->panel->y, 184);
    auto name = std::dynamic_pointer_cast<engine::display::TextObject>(view->list->friends.at("12")->userName);
    ASSERT_TRUE(name);
    // The line break between first name and surname stays even when the surname is empty.
    EXPECT_EQ(name->text(), "Борис\n");
    EXPECT_EQ(view->avatars, (std::vector<std::string>{"11:11.png", "12:12.png", "13:13.png"}));
    for (auto id : {"11", "12", "13"}) EXPECT_TRUE(hasPicture(id));
    EXPECT_EQ(engine::sdk::vk().log().count("getUserImage"), 0);
}

TEST_F(FriendsListTest, PicturesLoadOneAtATimeAndAFailureKeepsTheGreyCircle) {
    // Four outcomes in one chain: 21 loads, 22 gets a 404, 23 has an address that is not http, and
    // 24 gets a 200 whose body is no picture.
    friends({{21, "Аня", "Петрова"}, {22, "Борис", "Орлов"}, {23, "Вера", "Ким"}, {24, "Глеб", "Ли"}});
    server.reply("GET", "/p/21.png", devserver::DevResponse{200, {}, resourceBytes(kPicture), "image/png"});
    server.reply("GET", "/p/22.png", devserver::DevResponse{404, {}, "gone"});
    server.reply("GET", "/p/24.png", devserver::DevResponse{200, {}, "not a picture", "image/png"});
    auto& photos = engine::sdk::vk().script.photos;
    photos["21"] = server.baseUrl() + "/p/21.png";
    photos["22"] = server.baseUrl() + "/p/22.png";
    photos["23"] = "file:///etc/passwd";
    photos["24"] = server.baseUrl() + "/p/24.png";
    open();
    h.advance(150);  // the list answers
    // Four friends are listed, yet one address has been asked for: the next friend waits until
    // this one is finished.
    EXPECT_EQ(engine::sdk::vk().log().count("getUserImage"), 1);
    h.advance(100);  // the first address answers; the pause starts
    // 550 ms after opening, the pause still holds back the first download, and the second address
    // has not been requested either.
    h.advance(300);
    EXPECT_EQ(downloads(), 0u);
    EXPECT_EQ(engine::sdk::vk().log().count("getUserImage"), 1);
    ASSERT_TRUE(engine::runtime().runUntil([&] { return view->avatars.size() == 1; }, 5000));
    EXPECT_EQ(downloads(), 1u);
    // The request for the second address goes out as soon as the first picture is settled.
    EXPECT_EQ(engine::sdk::vk().log().count("getUserImage"), 2);
    // Four entries for one good picture show that a failure passes the turn on instead of ending
    // the chain.
    ASSERT_TRUE(engine::runtime().runUntil([&] { return view->avatars.size() == 4; }, 10000));
    EXPECT_EQ(downloads(), 3u);  // the file address is never fetched
    EXPECT_TRUE(hasPicture("21"));
    EXPECT_FALSE(hasPicture("22"));
    EXPECT_FALSE(hasPicture("23"));
    EXPECT_FALSE(hasPicture("24"));  // a body that does not decode counts as missing
}

TEST_F(FriendsListTest, AListReplyRestartsTheChainAndLateAnswersReachNoRemovedRow) {
    friends({{31, "Аня", "Петрова"}, {32, "Борис", "Орлов"}});
    open();
    h.advance(150);
    // Makes sure the first reply has landed, so there really is a chain for the second reply to
    // replace.
    ASSERT_EQ(view->updates, 1);
    // A second showing answers while the first chain waits.
    FriendsListPresenter::onFriendsListReply(Value::object(
        {{"response", Value::object({{"count", 1}, {"items", Value::array({Value::object(
                                                           {{"id", 33}, {"first_name", "Вера"}})})}})}}));
    // The position is back at the first row of the new list.
    EXPECT_EQ(FriendsListPresenter::avatarPosition(), 1);
    h.advance(2000);
    // Friends 31 and 32 had a chain under way; two seconds later nothing of it has reached the
    // view.
    EXPECT_EQ(view->avatars, (std::vector<std::string>{"33:33.png"}));
    EXPECT_EQ(view->list->friends.count("31"), 0u);  // clean forgets the rows
    // An id without a row is answered with false, so a late picture does no harm.
    EXPECT_FALSE(view->list->updateAvatar(31, "31.png"));
}

TEST_F(FriendsListTest, HidingCancelsThePauseBeforeADownload) {
    friends({{35, "Аня", "Петрова"}});
    server.reply("GET", "/p/35.png", devserver::DevResponse{200, {}, resourceBytes(kPicture), "image/png"});
    engine::sdk::vk().script.photos["35"] = server.baseUrl() + "/p/35.png";
    open();
    h.advance(250);  // the list and the address have answered; the pause runs
    engine::scene::SceneEvent e;
    e.phase = "will";
    // The "will" phase alone has to stop the pending download; the test never sends "did".
    FriendsListPresenter::hide(e);
    h.advance(1000);
    EXPECT_EQ(downloads(), 0u);
    EXPECT_TRUE(view->avatars.empty());
}

TEST_F(FriendsListTest, BusyIndicatorComesDownWhicheverComesFirst) {
    struct Case {
        bool replyBeforeDid;
        bool failing;
    };
    // The reply can land before or after "did", and can succeed or fail. In each of the four
    // combinations the indicator must end up hidden, so "did" may not leave it showing after a
    // reply that came first.
    for (auto c : {Case{false, false}, Case{true, false}, Case{true, true}, Case{false, true}}) {
        engine::sdk::vk().script.failing = c.failing;
        friends({{41, "Аня", "Петрова"}});
        engine::scene::SceneEvent e;
        e.phase = "will";
        FriendsListPresenter::show(e);
        // 200 ms is enough for the list to answer, which puts the reply ahead of "did".
        if (c.replyBeforeDid) h.advance(200);
        e.phase = "did";
        FriendsListPresenter::show(e);
        h.advance(200);
        EXPECT_FALSE(engine::native::activityIndicatorVisible()) << c.replyBeforeDid << c.failing;
    }
    // An empty list or garbage ids give no rows.
    FriendsListPresenter::onFriendsListReply(
        Value::object({{"response", Value::object({{"count", 0}, {"items", Value::array()}})}}));
    // The rounds above have counted updates on the old view; a fresh one starts again from zero.
    FriendsListPresenter::init(view = std::make_shared<ListView>());
    // The id turns into a file name, as 11 does into 11.png, so one that holds a path is dropped.
    // It was the sole item, so the view is not updated at all.
    FriendsListPresenter::onFriendsListReply(Value::object(
        {{"response", Value::object({{"count", 1}, {"items", Value::array({Value::object(
                                                           {{"id", "../x"}, {"first_name", "X"}})})}})}}));
    EXPECT_EQ(view->updates, 0);
}

TEST_F(FriendsListTest, AnInvitationCreditsOneSavedHintAndRemovesItsButton) {
    friends({{51, "Аня", "Петрова"}, {52, "Борис", "Орлов"}});
    open();
    h.advance(150);
    // Hints are compared with the starting count, so the test does not depend on how many a new
    // player has.
    const int64_t before = ConfigManager::getHints();
    // Builds the touch by hand. The presenter gets no id, just the button as target, and has to
    // find the friend from that; the 50 ms let VK answer.
    auto invite = [&](const std::string& id) {
        engine::display::TouchEvent t;
        t.phase = "ended";
        t.target = view->list->friends.at(id)->button.get();
        EXPECT_TRUE(FriendsListPresenter::onInvite(t));
        h.advance(50);
    };
    engine::sdk::vk().script.inviteAccepted = false;
    invite("52");
    EXPECT_EQ(ConfigManager::getHints(), before);
    // After a refusal the button is still in the display tree, so the friend can be asked again.
    EXPECT_NE(view->list->friends.at("52")->button->parent(), nullptr);

    engine::sdk::vk().script.inviteAccepted = true;
    invite("51");
    EXPECT_EQ(ConfigManager::getHints(), before + 1);
    // The row still holds the button object, so it can be examined after it has left the tree.
    EXPECT_EQ(view->list->friends.at("51")->button->parent(), nullptr);
    EXPECT_EQ(engine::sdk::vk().log().calls().back().args.get("user_id").asInt(), 51);
    // Loading the settings again shows that the hint was saved and not just counted in memory.
    ConfigManager::load();
    EXPECT_EQ(ConfigManager::getHints(), before + 1);
}

// Taps on one friend's button before VK answers send one invitation and earn
// one hint; another friend's button still works, and a refused invitation
// lets its friend be asked again.
TEST_F(FriendsListTest, OneInvitationPerFriendInFlight) {
    friends({{71, "Аня", "Петрова"}, {72, "Борис", "Орлов"}});
    open();
    h.advance(150);
    const int64_t before = ConfigManager::getHints();
    // Does not advance the clock, so taps made in a row all come before VK's answer.
    auto tap = [&](const std::string& id) {
        engine::display::TouchEvent t;
        t.phase = "ended";
        t.target = view->list->friends.at(id)->button.get();
        EXPECT_TRUE(FriendsListPresenter::onInvite(t));
    };
    auto invitations = [] { return engine::sdk::vk().log().count("inviteFriend"); };
    engine::sdk::vk().script.inviteAccepted = false;
    tap("72");
    tap("72");
    h.advance(50);
    // The second tap fell while the first invitation was unanswered, so it sent nothing.
    EXPECT_EQ(invitations(), 1);
    tap("72");  // answered: it may be asked again
    h.advance(50);
    EXPECT_EQ(invitations(), 2);
    EXPECT_EQ(ConfigManager::getHints(), before);

    engine::sdk::vk().script.inviteAccepted = true;
    tap("71");
    tap("71");
    tap("72");
    h.advance(50);
    // Two invitations from before, plus one for 71, whose second tap is ignored, and one for 72
    // make 4. The two accepted ones earn 2 hints.
    EXPECT_EQ(invitations(), 4);
    EXPECT_EQ(ConfigManager::getHints(), before + 2);
}

TEST(FriendsListOverlay, ShowsFriendsWithPicturesAndGreyCircles) {
    engine::testing::Harness h;
    engine::runtime().setExitOnUnhandled(false);
    app::registerScenes();
    // Just 61 gets a cached picture below; 62 and 63 have none, so the screenshot can show both
    // kinds of row.
    engine::sdk::vk().script.friends = {{61, "Анна", "Смирнова"}, {62, "Борис", ""}, {63, "Вера", "Ким"}};
    std::ofstream(engine::system::pathForFile("61.png", BaseDir::Temporary), std::ios::binary)
        << resourceBytes(kPicture);
    engine::scene::showOverlay(Overlay::friendsList::kSceneName, {});
    h.advance(1500);
    EXPECT_TRUE(h.findTextContaining("Смирнова"));
    fs::path dir = fs::path(engine::system::baseDirPath(BaseDir::Resource)).parent_path() / "screenshots" /
                   "friends";
    fs::create_directories(dir);
    EXPECT_TRUE(h.screenshot((dir / "friends-list.png").string()));
    // Sends one invitation through the real button, where the tests above call onInvite directly.
    ASSERT_TRUE(h.tapText("Пригласить"));
    h.advance(100);
    engine::runtime().advance(0);
}

}  // namespace
