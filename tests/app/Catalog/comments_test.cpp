// The comments viewer against the loopback game server: what each kind of
// reply shows, how a comment's text is cleaned, and closing before the reply.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Libs/TestLib/EmptyScene.h"
#include "Overlay/comments.h"
#include "Presenter/CommentsOverlayPresenter.h"
#include "View/Comments/IView.h"
#include "const.h"
#include "engine/core/Runtime.h"
#include "engine/display/Screen.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/net/Network.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/widget/NativeViews.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/GameServerRoutes.h"

using engine::Value;
namespace native = engine::native;
namespace scene = engine::scene;

namespace {

// Drives the comments overlay from request to screen: a test scripts the server's reply, shows the
// overlay and checks the texts, the alert and the busy indicator. open() shows it, and settle()
// waits for the network to fall idle and then for the fade to finish. After a held reply,
// releaseHeldReply() must come before settle(), or the request stays pending. The cleaning of
// texts is also checked directly through CommentsOverlayPresenter::commentText. SetUp points
// Const::API_PATH at the loopback server, and TearDown resets the settings.
class CommentsTest : public ::testing::Test {
protected:
    // The harness goes first, closing the app's connections: the server then
    // stops without waiting out their keep-alive.
    devserver::DevServer server;
    std::shared_ptr<devserver::GameServerStore> store = std::make_shared<devserver::GameServerStore>();
    // Members are destroyed in reverse order of declaration, so this one must stay below server.
    engine::testing::Harness h;

    void SetUp() override {
        engine::runtime().setExitOnUnhandled(false);
        Overlay::comments::registerScene();
        Libs::TestLib::EmptyScene::registerScene();
        devserver::installGameServerRoutes(server, store);
        ASSERT_TRUE(server.start());
        Const::resetSettings();
        // Must follow resetSettings, which would overwrite it, and the start of the server whose
        // address it takes.
        Const::API_PATH = server.baseUrl() + "/game/";
        scene::gotoScene(Libs::TestLib::EmptyScene::kSceneName);
        h.advance(50);
    }
    void TearDown() override { Const::resetSettings(); }

    void open(const Value& params) {
        scene::Options o;
        o.effect = "fade";
        o.time = 300;
        o.isModal = true;
        o.params = params;
        scene::showOverlay(Overlay::comments::kSceneName, o);
        // Only 20 ms of the 300 ms fade pass here, so a test can look at the viewer while its
        // request is still out.
        h.advance(20);
    }
    void settle() {
        // The network has to be idle first, since the reply may be what closes the overlay; the
        // 400 ms after that outlast the 300 ms fade.
        EXPECT_TRUE(h.waitFor([] { return engine::net::pendingCount() == 0; }));
        h.advance(400);
    }
    // The reply is held until the request has reached the server.
    void scripted(const std::string& body, bool hold = false) {
        devserver::DevResponse r;
        r.body = body;
        r.hang = hold;
        server.reply("POST", "/game/get/comment/index-v2.php", r);
    }
    void releaseHeldReply() {
        // Waits until the server holds exactly one request, so that release has something to let
        // go.
        ASSERT_TRUE(h.waitFor([&] { return server.hanging() == 1; }));
        server.release();
    }
    static std::string shotPath(const std::string& name) {
        const char* res = std::getenv("TARVEL_RESOURCE_DIR");
        // The folder sits beside the resource folder: /a/res gives /a/screenshots. Without the
        // variable the parent of "." is an empty path, so it lands in the working directory.
        const auto shots = std::filesystem::path(res ? res : ".").parent_path() / "screenshots";
        std::filesystem::create_directories(shots);
        return (shots / name).string();
    }
    std::string alert() const {
        const auto* a = native::topAlert();
        // No alert gives an empty string, which lets a case that expects none compare like the
        // others.
        return a ? a->title + ": " + a->message : "";
    }
    static Value comment(const Value& name, const Value& text) {
        Value c = Value::object();
        // A null argument leaves the key out altogether, so a reply can hold a comment with no
        // name or no text.
        if (!name.isNull()) c["user_name"] = name;
        if (!text.isNull()) c["comment"] = text;
        return c;
    }
    // Texts shown in the list, in order.
    std::vector<std::string> shownTexts() {
        std::vector<std::string> out;
        // The filter on Kind::Text is what makes the unchecked cast below valid.
        for (const auto& o : h.findAll([](const engine::display::DisplayObject& d) {
                 return d.kind() == engine::display::DisplayObject::Kind::Text;
             }))
            out.push_back(std::static_pointer_cast<engine::display::TextObject>(o)->text());
        return out;
    }
};

TEST_F(CommentsTest, EveryKindOfReply) {
    struct Case {
        const char* what;
        std::string body;
        bool shows;
        std::string alert;
    };
    const std::string two = Value::array({comment("Аня", devserver::base64("Привет")),
                                          comment("Олег", devserver::base64("Пока"))}).dump();
    const Case cases[] = {
        {"not JSON", "<html>", false, "Ошибка: Не удалось получить комментарии к сканворду"},
        // Whatever decodes but is no list with a comment: none to show.
        {"empty list", "[]", false, "Ошибка: Нет комментариев"},
        {"object", "{}", false, "Ошибка: Нет комментариев"},
        {"bare value", "5", false, "Ошибка: Нет комментариев"},
        {"text", "\"comments\"", false, "Ошибка: Нет комментариев"},
        {"two comments", two, true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Held, so that the busy indicator can be seen on before the reply arrives.
        scripted(c.body, true);
        open(Value::object({{"idScanword", 7}}));
        EXPECT_TRUE(native::activityIndicatorVisible());
        releaseHeldReply();
        settle();
        EXPECT_FALSE(native::activityIndicatorVisible());
        // A reply with nothing to show closes the overlay by itself and leaves only the alert.
        EXPECT_EQ(h.overlay(), c.shows ? Overlay::comments::kSceneName : "");
        EXPECT_EQ(alert(), c.alert);
        if (c.body == "{}") {
            engine::widget::installNativeViews();  // the alert drawn as on the phone
            EXPECT_TRUE(h.screenshot(shotPath("comments-object.png")));
        }
        if (c.shows) {
            auto texts = shownTexts();
            for (const char* t : {"Аня", "Привет", "Олег", "Пока", "Комментарии"})
                EXPECT_NE(std::find(texts.begin(), texts.end(), t), texts.end()) << t;
            ASSERT_TRUE(h.tap(h.findById("comments:cancelButton")));
            h.advance(400);
            EXPECT_EQ(h.overlay(), "");
        }
        while (native::topAlert()) native::answerAlert(1);
    }
    // The request named the puzzle; without idScanword it names 0.
    open(Value::object());
    // The last scripted reply, the held one with two comments, answers this request too, so it
    // must be released in the same way.
    releaseHeldReply();
    settle();
    std::vector<std::string> ids;
    for (const auto& r : server.requests())
        if (r.path == "/game/get/comment/index-v2.php") ids.push_back(r.form().find("scanword_id")->second);
    // Six cases and the one request without idScanword.
    ASSERT_EQ(ids.size(), 7u);
    EXPECT_EQ(ids.front(), "7");
    EXPECT_EQ(ids.back(), "0");
}

// A reply of many comments or a huge one: the newest comments (the server
// lists them oldest first) up to the bound, each cut to its bound.
TEST_F(CommentsTest, ManyOrLongCommentsAreBounded) {
    const size_t most = CommentsOverlayPresenter::kMaxCommentsShown;
    const size_t longest = CommentsOverlayPresenter::kMaxCommentChars;
    std::string huge;
    for (size_t i = 0; i < longest + 500; ++i) huge += "ж";
    // The letter takes two bytes in UTF-8, so 2 * (longest - 1) bytes keep longest - 1 letters,
    // and the ellipsis brings the result to exactly longest characters.
    EXPECT_EQ(CommentsOverlayPresenter::commentText(devserver::base64(huge)), huge.substr(0, 2 * (longest - 1)) + "…");
    // Exactly at the bound nothing is cut and no ellipsis is added.
    const std::string exact = huge.substr(0, 2 * longest);
    EXPECT_EQ(CommentsOverlayPresenter::commentText(devserver::base64(exact)), exact);

    Value reply = Value::array();
    // The loop includes i == most, so the reply holds one comment more than the bound and just one
    // has to fall out.
    for (size_t i = 0; i <= most; ++i) reply.push(comment("Читатель", devserver::base64("отзыв " + std::to_string(i))));
    scripted(reply.dump());
    open(Value::object({{"idScanword", 1}}));
    settle();
    ASSERT_EQ(h.overlay(), Overlay::comments::kSceneName);
    auto texts = shownTexts();
    EXPECT_EQ(static_cast<size_t>(std::count(texts.begin(), texts.end(), "Читатель")), most);
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "отзыв 0"), texts.end()) << "the oldest is left out";
    EXPECT_NE(std::find(texts.begin(), texts.end(), "отзыв " + std::to_string(most)), texts.end());
}

TEST_F(CommentsTest, NoParamsSendsNothingAndClosingFirstCancels) {
    // Shown with null parameters, the viewer closes itself without an alert check or a wait for
    // the server: the overlay is gone and no request was made.
    open(Value());
    h.advance(100);
    EXPECT_EQ(h.overlay(), "");
    EXPECT_TRUE(server.requests().empty());

    devserver::DevResponse slow;
    slow.hang = true;
    server.reply("POST", "/game/get/comment/index-v2.php", slow);
    open(Value::object({{"idScanword", 3}}));
    EXPECT_TRUE(native::activityIndicatorVisible());
    // The overlay goes while its request is still held at the server, so the reply has no viewer
    // left to fill.
    scene::hideOverlay("fade", 300);
    h.advance(400);
    server.release();
    // The condition is never true, so this runs the full 500 ms and gives a late reply time to do
    // harm before the checks.
    h.runUntil([] { return false; }, 500);
    EXPECT_EQ(engine::net::pendingCount(), 0u);
    EXPECT_EQ(alert(), "");
    EXPECT_FALSE(native::activityIndicatorVisible());
}

TEST_F(CommentsTest, TheBusyIndicatorGoesOffByItselfAfterTenSeconds) {
    // The reply's own end turns it off too (at the latest the request's 10 s
    // time-out), so the shown viewer turns it on with no request out.
    scripted(Value::array({comment("Аня", devserver::base64("Привет"))}).dump());
    open(Value::object({{"idScanword", 4}}));
    settle();
    ASSERT_EQ(h.overlay(), Overlay::comments::kSceneName);
    // The viewer is reached through its interface, since turning on the indicator this way sends
    // no request.
    auto view = std::dynamic_pointer_cast<View::Comments::IView>(scene::getScene(Overlay::comments::kSceneName));
    ASSERT_TRUE(view);
    view->startActivityIndicator();
    // The two steps close in on the limit from both sides: still on at 9.9 s, off at 10.1 s.
    h.advance(9900);
    EXPECT_TRUE(native::activityIndicatorVisible());
    h.advance(200);
    EXPECT_FALSE(native::activityIndicatorVisible()) << "off 10 s after it went on";
    EXPECT_EQ(h.overlay(), Overlay::comments::kSceneName);
}

TEST_F(CommentsTest, CommentTextsAreCleaned) {
    struct Case {
        const char* what;
        Value comment;
        std::string shown;  // "" when the bubble shows ":)"
    };
    // Emoji and control characters are dropped but the spaces around them stay, so the Cyrillic
    // case keeps two spaces in a row. Broken UTF-8 costs only the bad bytes, while bad Base64 or a
    // value that is not text leaves nothing.
    const Case cases[] = {
        {"only emoji", devserver::base64("😀🎉"), ""},
        {"control characters", devserver::base64("\x01\x02\x7f"), ""},
        {"Cyrillic with emoji", devserver::base64("Ёлка 🎄 — ура!"), "Ёлка  — ура!"},
        {"invalid Base64", "@@@не base64@@@", ""},
        {"invalid UTF-8", devserver::base64("да\xff\xfe"), "да"},
        {"a number", 12, ""},
        {"no comment", Value(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CommentsOverlayPresenter::commentText(c.comment), c.shown);
    }
    // In the window: ":)" for what is left empty, "" for a name that is not text.
    Value reply = Value::array();
    for (const auto& c : cases) reply.push(comment(Value("Имя"), c.comment));
    reply.push(comment(Value(42), devserver::base64("без имени")));
    reply.push(comment(Value(), devserver::base64("тоже")));
    // Twelve more comments make the list too tall for the window, which the height check below
    // depends on.
    for (int i = 0; i < 12; ++i) reply.push(comment("Читатель", devserver::base64("Длинный отзыв номер " + std::to_string(i))));
    scripted(reply.dump());
    open(Value::object({{"idScanword", 1}}));
    settle();
    ASSERT_EQ(h.overlay(), Overlay::comments::kSceneName);
    auto texts = shownTexts();
    // Five of the seven cases come out empty: only emoji, control characters, invalid Base64, the
    // number and the missing comment.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ":)"), 5);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), ""), 2) << "the numeric and the missing name";
    // A numeric name is not turned into text.
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "42"), texts.end());
    // Many comments: the window stops at the safe height less 3 and the list scrolls.
    EXPECT_TRUE(h.screenshot(shotPath("comments-many.png")));
    auto window = h.findById("comments:window");
    ASSERT_TRUE(window);
    EXPECT_DOUBLE_EQ(window->height(), engine::display::screen().safeActualContentHeight() - 3);
    ASSERT_TRUE(h.findById("comments:list"));
}

}  // namespace
