/*
 * Runs the promo-code dialogs end to end against a local HTTP server: a code is typed into the
 * native field, "Ок" is tapped, the request goes out, and the answer is checked through the top
 * alert, the field and the hint count. That count is read from the saved "config.json", so a grant
 * passes only once it is stored. Requests are real while the clock is virtual, so a test waits for
 * the network to go idle before it looks at a result. Answers come from the promo store, which
 * spends a code once, or from replies scripted by a test.
 */
#include "Overlay/promocode.h"

#include <gtest/gtest.h>

#include <set>

#include <SDL_scancode.h>

#include "HintsFixture.h"
#include "Libs/Crashlogs/SessionLog.h"
#include "Model/PromoCode.h"
#include "Overlay/promotionalCode.h"
#include "engine/native/TextField.h"
#include "engine/net/Network.h"
#include "engine/render/Window.h"
#include "tools/devserver/DevServer.h"
#include "tools/devserver/PromoRoutes.h"

using namespace hints;
namespace scene = engine::scene;
namespace native = engine::native;

namespace {

// The store and Const::PROMO_PRIVATE_CODE both get this value; it travels in the path of each
// redeem request.
constexpr const char* kPrivate = "0123456789abcdef01234567";

// The server and store are members, so each test starts with new ones and a code spent in one
// test, such as TARVEL5, is unspent in the next.
struct PromoTest : HintsFixture {
    devserver::DevServer server;
    std::shared_ptr<devserver::PromoStore> store = devserver::demoPromoStore(kPrivate);

    void SetUp() override {
        HintsFixture::SetUp();
        store->addCode("Ёлка", 3);
        store->addCode("ELEVEN", 11);
        devserver::installPromoRoutes(server, store);
        ASSERT_TRUE(server.start());
        // Set after the base SetUp, which calls Const::resetSettings, and after the server has
        // started, since the address comes from the running server.
        Const::PROMO_SERVICE_URL = server.baseUrl() + "/promo";
        Const::PROMO_PRIVATE_CODE = kPrivate;
        scene::gotoScene(kPlayScene);
        h.advance(100);
    }
    void open(const char* name = Overlay::promocode::kSceneName) {
        scene::Options o;
        o.effect = "fade";
        o.time = 300;
        o.isModal = true;
        scene::showOverlay(name, o);
        // 400 ms outlasts the 300 ms fade, so taps meet a dialog that is fully open.
        h.advance(400);
    }
    engine::native::TextFieldPtr field() { return Overlay::promocode::field(); }
    // Types the code, taps "Ок" and waits for the answer.
    void redeem(const std::string& code) {
        auto f = field();
        // A failed ASSERT leaves only this helper, not the calling test, which goes on to its own
        // checks.
        ASSERT_TRUE(f);
        // An answer that raises no alert leaves the old code in the field, so it is cleared before
        // the next one. An empty code skips the typing but is still sent.
        f->text.clear();
        if (!code.empty()) native::typeInto(*f, code);
        ASSERT_TRUE(h.tap(h.findById("promocode:ok")));
        settle();
    }
    void settle() {
        // The limit of 15 s lies above the request's own time-out of about 10 s, so a hanging
        // request can end by itself. The 50 ms after it let the answer's effects reach the screen.
        ASSERT_TRUE(h.runUntil([] { return engine::net::pendingCount() == 0; }, 15000));
        h.advance(50);
    }
    std::string alertText() const {
        const auto* a = native::topAlert();
        return a ? a->title + ": " + a->message + " [" + a->buttons.at(0) + "]" : "<none>";
    }
    void scripted(int status, const std::string& body) {
        devserver::DevResponse r;
        r.status = status;
        r.body = body;
        // The pattern covers the whole promo path. Tests rely on the latest reply winning over the
        // installed routes and over earlier scripted ones.
        server.reply("GET", "^/promo/pc/.*$", r);
    }
};

TEST_F(PromoTest, GrantsWithThePluralAndEmptiesTheFieldOnClose) {
    // The counts cover the Russian plural forms: 1 takes "подсказку", 22 takes "подсказки", 5 and
    // 11 take "подсказок". 11 is there because it ends in 1 yet does not follow the form of 1.
    struct Case {
        const char* code;
        int hints;
        const char* text;
    } cases[] = {
        {"TARVEL5", 5, "Поздравляем: Вы получили 5 подсказок! [Ок]"},
        {"TARVEL1", 1, "Поздравляем: Вы получили 1 подсказку! [Ок]"},
        {"ПОДАРОК", 22, "Поздравляем: Вы получили 22 подсказки! [Ок]"},
        {"ELEVEN", 11, "Поздравляем: Вы получили 11 подсказок! [Ок]"},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const int64_t before = storedHints();
        redeem(c.code);
        EXPECT_EQ(alertText(), c.text);
        EXPECT_EQ(storedHints(), before + c.hints);
        // The code stays in the field behind the alert; answering the alert is what empties it.
        EXPECT_EQ(field()->text, c.code);
        native::answerAlert(1);
        EXPECT_EQ(field()->text, "");
    }
    EXPECT_EQ(h.overlay(), Overlay::promocode::kSceneName) << "the dialog stays open";
}

TEST_F(PromoTest, AnswersThatGrantNothing) {
    // A grant needs both a good status and a plain positive whole number: signs, fractions,
    // exponents, hex and the seven-digit 1234567 are refused, while trailing blanks and line ends
    // are allowed. Known ERROR bodies are read whatever the status, so 404 and 500 still give
    // their messages.
    struct Case {
        int status;
        const char* body;
        const char* alert;
        int granted;
    } cases[] = {
        {200, "OK|", "<none>", 0},
        {200, "OK|abc", "<none>", 0},
        {200, "OK|-5", "<none>", 0},
        {200, "OK|1.5", "<none>", 0},
        {200, "OK|1e999", "<none>", 0},
        {200, "OK|0x10", "<none>", 0},
        {200, "OK|1234567", "<none>", 0},
        {500, "OK|5", "<none>", 0},
        {200, "OK|7 \r\n", "Поздравляем: Вы получили 7 подсказок! [Ок]", 7},
        {404, "ERROR|Unknown Code", "Ошибка: Неверный код [OK]", 0},
        {500, "ERROR|Code Already Used", "Ошибка: Код 'abc' уже использован [Ок]", 0},
        {200, "Внутренняя ошибка", "<none>", 0},
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        scripted(c.status, c.body);
        const int64_t before = storedHints();
        redeem("abc");
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(storedHints(), before + c.granted);
        // Wrapping one side in std::string compares the characters; two bare char pointers would
        // compare addresses.
        if (c.alert == std::string("<none>")) {
            EXPECT_EQ(field()->text, "abc") << "the field keeps the code";
        }
        while (native::topAlert()) native::answerAlert(1);
    }
}

TEST_F(PromoTest, UsedCodeIsNamedAsTyped) {
    open();
    redeem("Ёлка");
    EXPECT_EQ(alertText(), "Поздравляем: Вы получили 3 подсказки! [Ок]");
    native::answerAlert(1);
    redeem("Ёлка");
    EXPECT_EQ(alertText(), "Ошибка: Код 'Ёлка' уже использован [Ок]");
    native::answerAlert(1);
    EXPECT_EQ(field()->text, "");
    redeem("nope");
    EXPECT_EQ(alertText(), "Ошибка: Неверный код [OK]");
}

TEST_F(PromoTest, EveryCodeIsOnePathSegment) {
    // These would change the URL if sent raw: "/" splits the segment, "?" and "#" end the path,
    // "." and ".." can be folded away, and "%2e" would be decoded once too often.
    const std::vector<std::string> codes = {"", "a/b?c d", "Ёлка", ".", "..", "%2e", "x#y"};
    open();
    for (const auto& code : codes) {
        // Only the targets are cleared; the received codes pile up over the loop and are compared
        // in order afterwards.
        store->targets.clear();
        redeem(code);
        while (native::topAlert()) native::answerAlert(1);
    }
    const auto received = store->receivedCodes();
    ASSERT_EQ(received.size(), codes.size());
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(received[i], codes[i]);
    const auto targets = store->receivedTargets();
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets.back(), std::string("/promo/pc/") + kPrivate + "/redeem/x%23y");
    EXPECT_EQ(PromoCode::redeemUrl("a/b?c d"),
              server.baseUrl() + "/promo/pc/" + kPrivate + "/redeem/a%2fb%3fc%20d");
}

TEST_F(PromoTest, NoServiceNoConnectionAndTimeOut) {
    open();
    for (const std::string& base : {std::string(""), std::string("http://127.0.0.1:1")}) {
        SCOPED_TRACE(base);
        Const::PROMO_SERVICE_URL = base;
        redeem("TARVEL5");
        EXPECT_EQ(alertText(), "Ошибка: Отсутствует соединение с интернетом [Ок]");
        native::answerAlert(1);
    }
    Const::PROMO_SERVICE_URL = server.baseUrl() + "/promo";
    devserver::DevResponse hang;
    hang.hang = true;
    hang.body = "OK|5";
    server.reply("GET", "^/promo/pc/.*$", hang);
    const int64_t before = storedHints();
    native::typeInto(*field(), "TARVEL5");
    // Taken before the tap, so the measured wait can only be longer than the request's real age.
    const double sentAt = h.now();
    ASSERT_TRUE(h.tap(h.findById("promocode:ok")));
    // Waiting for the server to hold the request moves the virtual clock too.
    ASSERT_TRUE(h.runUntil([&] { return server.hanging() > 0; }, 3000));
    // Keeps the next advance from being negative. If 400 ms have passed, it moves 9500 and stops
    // at 9900, just short of the time-out; 200 more cross the 10 s mark.
    ASSERT_LT(h.now() - sentAt, 9900);
    h.advance(9900 - (h.now() - sentAt));
    EXPECT_EQ(alertText(), "<none>");
    h.advance(200);
    settle();
    EXPECT_EQ(alertText(), "Ошибка: Отсутствует соединение с интернетом [Ок]");
    EXPECT_EQ(storedHints(), before);
    server.release();
}

TEST_F(PromoTest, TwoTapsWithOneCode) {
    open();
    native::typeInto(*field(), "TARVEL5");
    ASSERT_TRUE(h.tap(h.findById("promocode:ok")));
    // The second tap comes before any answer is handled, so two requests race for one code. Either
    // may win, hence the set of messages instead of a fixed order.
    ASSERT_TRUE(h.tap(h.findById("promocode:ok")));
    settle();
    ASSERT_EQ(native::pendingAlerts().size(), 2u);
    std::set<std::string> titles;
    for (const auto& a : native::pendingAlerts()) titles.insert(a.message);
    EXPECT_TRUE(titles.count("Вы получили 5 подсказок!"));
    EXPECT_TRUE(titles.count("Код 'TARVEL5' уже использован"));
}

// The service may spend the code after the dialog closed: a late grant still
// counts and is shown; other late answers show nothing.
TEST_F(PromoTest, CloseMidRequestKeepsALateGrant) {
    struct Case {
        const char* body;
        int granted;
        const char* alert;
    } cases[] = {
        {"OK|5", 5, "Поздравляем: Вы получили 5 подсказок! [Ок]"},
        {"ERROR|Unknown Code", 0, "<none>"},
        {"ERROR|Code Already Used", 0, "<none>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        devserver::DevResponse hang;
        hang.hang = true;
        hang.body = c.body;
        server.reply("GET", "^/promo/pc/.*$", hang);
        open();
        const int64_t before = storedHints();
        native::typeInto(*field(), "TARVEL5");
        ASSERT_TRUE(h.tap(h.findById("promocode:ok")));
        // Closing must wait until the server holds the request; otherwise the dialog could go
        // before anything was sent and the late answer would not be tested.
        ASSERT_TRUE(h.runUntil([&] { return server.hanging() > 0; }, 3000));
        ASSERT_TRUE(h.tap(h.findById("promocode:close")));
        h.advance(400);
        EXPECT_EQ(h.overlay(), "");
        server.release();
        settle();
        EXPECT_EQ(alertText(), c.alert);
        EXPECT_EQ(storedHints(), before + c.granted);
        while (native::topAlert()) native::answerAlert(1);
    }
}

// The private code is part of the request URL, so a journal that wrote full URLs would contain it.
// Both a granted and a refused code are tried.
TEST_F(PromoTest, PrivateCodeReachesNoJournal) {
    open();
    redeem("TARVEL5");
    native::answerAlert(1);
    redeem("missing");
    EXPECT_EQ(SessionLog::getJsonLogs().find(kPrivate), std::string::npos);
}

TEST_F(PromoTest, OlderLayoutClosesOnAGrant) {
    open(Overlay::promotionalCode::kSceneName);
    auto f = Overlay::promotionalCode::field();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->placeholder, "Промокод");
    native::typeInto(*f, "TARVEL1");
    ASSERT_TRUE(h.tap(h.findById("promotionalCode:ok")));
    settle();
    EXPECT_EQ(alertText(), "Поздравляем: Вы получили 1 подсказку! [OK]");
    // This layout closes by itself on a grant, with the alert still unanswered. A used code,
    // further down, leaves it open with the text kept, so there the close button is tapped.
    h.advance(400);
    EXPECT_EQ(h.overlay(), "");
    native::answerAlert(1);
    open(Overlay::promotionalCode::kSceneName);
    // The dialog was opened anew, so its field is fetched again.
    f = Overlay::promotionalCode::field();
    native::typeInto(*f, "TARVEL1");
    ASSERT_TRUE(h.tap(h.findById("promotionalCode:ok")));
    settle();
    EXPECT_EQ(alertText(), "Ошибка: Код уже использован [OK]");
    EXPECT_EQ(f->text, "TARVEL1");
    ASSERT_TRUE(h.tap(h.findById("promotionalCode:close")));
    h.advance(400);
    EXPECT_EQ(h.overlay(), "");
}

TEST_F(PromoTest, OlderLayoutSaysWhenThereIsNoConnection) {
    Const::PROMO_SERVICE_URL = "http://127.0.0.1:1";
    open(Overlay::promotionalCode::kSceneName);
    native::typeInto(*Overlay::promotionalCode::field(), "TARVEL1");
    ASSERT_TRUE(h.tap(h.findById("promotionalCode:ok")));
    settle();
    EXPECT_EQ(alertText(), "Ошибка: Отсутствует соединение с интернетом [OK]");
}

}  // namespace

// The window's key path: keys typed on a Latin layout reach a focused promo
// field as typed (the code is redeemed), while the puzzle still gets the
// Russian letters at the same keys.
TEST_F(PromoTest, TheWindowTypesLatinCodesIntoTheField) {
    struct Stroke {
        SDL_Scancode code;
        const char* text;
    };
    const Stroke strokes[] = {{SDL_SCANCODE_T, "T"}, {SDL_SCANCODE_A, "A"}, {SDL_SCANCODE_R, "R"},
                              {SDL_SCANCODE_V, "V"}, {SDL_SCANCODE_E, "E"}, {SDL_SCANCODE_L, "L"},
                              {SDL_SCANCODE_5, "5"}};
    // Keys are worked out one stroke at a time and dispatched at once, so each lookup sees the
    // focus of that moment. Without a focused field T, A, R, V, E, L become Е, Ф, К, М, У, Д, the
    // letters at the same places on a Russian keyboard, and the digit stays.
    auto typed = [&] {
        std::string out;
        for (const auto& s : strokes)
            for (const auto& k : engine::render::keysOfTypedText(s.text, s.code, true)) {
                out += k.text;
                native::dispatchKey(k);
            }
        return out;
    };
    EXPECT_EQ(typed(), "ЕФКМУД5") << "no field has the focus: the puzzle's letters";
    open();
    auto f = field();
    ASSERT_TRUE(f);
    native::setKeyboardFocus(f.get());
    const int64_t before = storedHints();
    EXPECT_EQ(typed(), "TARVEL5");
    EXPECT_EQ(f->text, "TARVEL5");
    ASSERT_TRUE(h.tap(h.findById("promocode:ok")));
    settle();
    EXPECT_EQ(alertText(), "Поздравляем: Вы получили 5 подсказок! [Ок]");
    EXPECT_EQ(storedHints(), before + 5);
}
