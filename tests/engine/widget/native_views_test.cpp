/*
 * Checks that alerts, text fields and a rewarded video show on the stage, and that an open alert
 * or advert takes touches before the app's objects. The fixture installs the views after the base
 * set-up. Tests then open something through the native or sdk calls, ask the layout code where its
 * buttons lie, and touch those places. Rects underneath count the touches that get through, so a
 * count of 0 means the overlay kept them all.
 */
#include <string>
#include <vector>

#include "engine/display/Screen.h"
#include "engine/native/Native.h"
#include "engine/native/TextField.h"
#include "engine/render/Renderer.h"
#include "engine/sdk/Ads.h"
#include "engine/widget/NativeViews.h"
#include "WidgetFixture.h"

using namespace engine;
using namespace engine::display;
using namespace engine::widget;
using widget_test::WidgetTest;

namespace {

class NativeViewsTest : public WidgetTest {
protected:
    void SetUp() override {
        WidgetTest::SetUp();
        installNativeViews();
    }
    // Answers are logged as action plus index in one string, and the index counts from 1, so the
    // second button gives "clicked2". The listener holds a pointer to the fixture.
    native::AlertId open(std::vector<std::string> buttons) {
        return native::showAlert("Хранение данных", "Удалить все загруженные выпуски?", buttons,
                                 [this](const native::AlertEvent& e) { answers.push_back(e.action + std::to_string(e.index)); });
    }
    static std::pair<double, double> centre(const Rect& r) { return {(r.xMin + r.xMax) / 2, (r.yMin + r.yMax) / 2}; }
    std::vector<std::string> answers;
};

TEST_F(NativeViewsTest, TapOnADialogButtonAnswersTheAlert) {
    int under = 0;
    auto r = newRect(nullptr, 160, 284, 320, 569);
    // The comma expression counts the touch and then answers true, marking it handled. A tap is a
    // "began" and an "ended", so one tap that gets through adds 2.
    r->addTouchListener([&](const TouchEvent&) { return ++under, true; });
    open({"Да", "Нет"});
    // The layout is worked out from the alert itself, so one must already be open here: topAlert()
    // is null once the alert has been answered.
    AlertLayout lay = alertLayout(*native::topAlert());
    ASSERT_EQ(lay.buttons.size(), 2u);
    EXPECT_FALSE(lay.stacked);
    auto [bx, by] = centre(lay.buttons[1]);
    tap(bx, by);
    EXPECT_EQ(answers, (std::vector<std::string>{"clicked2"}));
    EXPECT_EQ(native::topAlert(), nullptr);
    EXPECT_EQ(under, 0);
    tap(160, 284);  // with no alert open, touches reach the app again
    EXPECT_EQ(under, 2);
}

TEST_F(NativeViewsTest, ReleaseAwayFromThePressedButtonAnswersNothing) {
    int under = 0;
    auto r = newRect(nullptr, 160, 284, 320, 569);
    r->addTouchListener([&](const TouchEvent&) { return ++under, true; });
    open({"Да", "Нет"});
    AlertLayout lay = alertLayout(*native::topAlert());
    auto [x1, y1] = centre(lay.buttons[0]);
    auto [x2, y2] = centre(lay.buttons[1]);
    // The press starts on the first button and ends on the second. Neither may answer: a click
    // needs press and release on the same button.
    down(x1, y1);
    move(x2, y2);
    up(x2, y2);
    tap(10, 10);  // on the shading
    EXPECT_TRUE(answers.empty());
    EXPECT_NE(native::topAlert(), nullptr);
    EXPECT_EQ(under, 0);
}

TEST_F(NativeViewsTest, ThreeButtonsStandStacked) {
    open({"Оценить", "Позже", "Нет"});
    AlertLayout lay = alertLayout(*native::topAlert());
    ASSERT_EQ(lay.buttons.size(), 3u);
    EXPECT_TRUE(lay.stacked);
    // y grows downwards, so the first button must end above the point where the third begins.
    EXPECT_LT(lay.buttons[0].yMax, lay.buttons[2].yMin);
    EXPECT_GE(lay.box.yMin, 0);
    EXPECT_LE(lay.box.yMax, screen().contentHeight);
    auto [x, y] = centre(lay.buttons[2]);
    tap(x, y);
    EXPECT_EQ(answers, (std::vector<std::string>{"clicked3"}));
}

TEST_F(NativeViewsTest, DialogStaysAboveObjectsMadeLater) {
    open({"ОК"});
    // Added to the root after the alert opened, this rect would be the last child, and so in
    // front, until the next frame puts the dialog back on top.
    auto late = newRect(stage().root, 160, 284, 320, 569);
    int hits = 0;
    late->addTouchListener([&](const TouchEvent&) { return ++hits, true; });
    wait(20);  // one frame
    EXPECT_EQ(stage().root->children().back().get() != late.get(), true);
    auto [x, y] = centre(alertLayout(*native::topAlert()).buttons[0]);
    tap(x, y);
    EXPECT_EQ(answers, (std::vector<std::string>{"clicked1"}));
    EXPECT_EQ(hits, 0);
}

TEST_F(NativeViewsTest, DialogAndFieldsAreDrawn) {
    auto f = native::newTextField(nullptr, 160, 60, 200, 30);
    f->placeholder = "Ваш e-mail";
    auto s = render::renderToSurface(320, 569);
    // The field is centred on 160 and 200 wide, so it spans x 60 to 260 and this point is just
    // inside its right end.
    auto field = render::contentPixel(s.get(), 250, 60);
    EXPECT_GT(field.r, 240);  // a white box on the black stage
    open({"Да", "Нет"});
    AlertLayout lay = alertLayout(*native::topAlert());
    s = render::renderToSurface(320, 569);
    // Four units in from the left edge at half height, to read the box's own fill.
    auto box = render::contentPixel(s.get(), lay.box.xMin + 4, (lay.box.yMin + lay.box.yMax) / 2);
    EXPECT_GT(box.r, 230);
    auto shaded = render::contentPixel(s.get(), 250, 60);
    EXPECT_LT(shaded.r, 200);  // the field now lies under the shading
}

TEST_F(NativeViewsTest, RewardedVideoShowsFullScreenUntilClosed) {
    auto& ad = sdk::appodeal();
    ad.script.videoSeconds = 5;
    ad.init([](const Value&) {}, Value::object({{"supportedAdTypes", Value::array({"rewardedVideo"})}}));
    wait(1000);
    ASSERT_TRUE(ad.show("rewardedVideo"));
    wait(0);
    ASSERT_NE(ad.currentAd(), nullptr);
    int under = 0;
    // Made while the advert is already showing, so creation order alone would put this rect in
    // front of it.
    auto r = newRect(nullptr, 160, 284, 320, 569);
    r->setFillColor(1, 1, 1);
    r->addTouchListener([&](const TouchEvent&) { return ++under, true; });
    auto s = render::renderToSurface(320, 569);
    EXPECT_LT(render::contentPixel(s.get(), 20, 500).r, 100);  // the advert covers the white rect
    tap(160, 400);
    EXPECT_EQ(under, 0);
    EXPECT_NE(ad.currentAd(), nullptr);
    // The scripted five seconds are not waited out: a tap on the close box ends the advert at
    // once, while the tap before it, elsewhere on the advert, did nothing.
    auto c = AdView::closeBox();
    tap((c.xMin + c.xMax) / 2, (c.yMin + c.yMax) / 2);
    EXPECT_EQ(ad.currentAd(), nullptr);
    tap(160, 400);
    EXPECT_EQ(under, 2);
}

}  // namespace
