// Draws one stage with every control and writes it next to the test binary
// (widget_sample.png, widget_sample_alert.png) for a person to look at.
#include <filesystem>
#include <string>

#include "engine/display/Canvas.h"
#include "engine/display/Text.h"
#include "engine/native/Native.h"
#include "engine/native/TextField.h"
#include "engine/render/Renderer.h"
#include "engine/widget/Button.h"
#include "engine/widget/NativeViews.h"
#include "engine/widget/ProgressView.h"
#include "engine/widget/ScrollView.h"
#include "engine/widget/Switch.h"
#include "engine/widget/TabBar.h"
#include "engine/widget/TableView.h"
#include "WidgetFixture.h"

using namespace engine;
using namespace engine::display;
using namespace engine::widget;
using widget_test::WidgetTest;

namespace {

using SampleSceneTest = WidgetTest;

// Only the writing of the two pictures is asserted; how the controls look is left to the eye. The
// option structs are reused from one control to the next, so a value set for one carries over
// until it is overwritten, and the order of the assignments matters.
TEST_F(SampleSceneTest, EveryControlOnOneStage) {
    installNativeViews();
    displayDefaults().background = {0.95, 0.95, 0.95, 1};
    // Dividing by 255.0 keeps the fractions; integer division would turn each of these channels
    // into 0.
    const Color blue{22 / 255.0, 127 / 255.0, 172 / 255.0, 1};

    ButtonOptions bo;
    bo.at.x = 85;
    bo.at.y = 30;
    bo.width = 150;
    bo.height = 36;
    bo.shape = "roundedRect";
    bo.cornerRadius = 8;
    // The first colour is for the button at rest, the second for the pressed state;
    // StateColors::same uses one colour for both.
    bo.fillColor = {blue, {0.1, 0.4, 0.55, 1}};
    bo.label = "ДАЛЕЕ";
    bo.font = kSystemFontBold;
    bo.fontSize = 16;
    bo.labelColor = StateColors::same({1, 1, 1, 1});
    newButton(nullptr, bo);
    // The second button keeps y, height, font and font size from the first.
    bo.at.x = 240;
    bo.width = 140;
    bo.shape = "rect";
    bo.fillColor = {{1, 1, 1, 1}, {0.9, 0.9, 0.9, 1}};
    bo.strokeColor = StateColors::same(blue);
    bo.strokeWidth = 2;
    bo.label = "Повторить";
    bo.labelColor = StateColors::same(blue);
    auto pressed = newButton(nullptr, bo);
    // The finger stays down while both pictures are drawn and is lifted on the last line of the
    // test.
    down(pressed->x, pressed->y);  // shown pressed

    TabBarOptions to;
    to.at.left = 0;
    to.at.top = 58;
    to.width = 320;
    to.height = 23;
    for (int i = 1; i <= 2; ++i) {
        TabButtonOptions b;
        b.id = std::to_string(i);
        b.label = i == 1 ? "НЕРЕШЁННЫЕ" : "РЕШЁННЫЕ";
        b.font = kSystemFontBold;
        b.labelColor = StateColors::same(blue);
        b.selected = i == 1;
        to.buttons.push_back(b);
    }
    newTabBar(nullptr, to);

    ScrollViewOptions so;
    so.at.left = 10;
    so.at.top = 90;
    so.width = 300;
    so.height = 120;
    so.horizontalScrollDisabled = true;
    so.backgroundColor = {1, 1, 1, 1};
    auto sv = newScrollView(nullptr, so);
    for (int i = 0; i < 12; ++i) {
        // Three columns and four rows at a pitch of 100 by 90, which leaves gaps of 10 between
        // tiles. The last one, i = 11, lands at x 250, y 315, so the content is far taller than
        // the 120 high view.
        auto tile = newRoundedRect(nullptr, 50 + (i % 3) * 100, 45 + (i / 3) * 90, 90, 80, 6);
        tile->setFillColor(0.3 + 0.05 * i, 0.5, 0.8 - 0.05 * i);
        sv->insert(tile);
    }
    // No x is given, so only y changes, and a time of 0 makes it a jump. The view then shows
    // content from 30 to 150, cutting through the first and second rows of tiles, which makes the
    // clipping visible at both edges.
    sv->scrollToPosition({std::nullopt, -30, 0, {}});

    TableViewOptions tv;
    tv.at.left = 10;
    tv.at.top = 220;
    tv.width = 300;
    tv.height = 110;
    // Set before any row is inserted, so that every row gets its label through this handler.
    tv.onRowRender = [](const RowRenderEvent& e) {
        TextOptions t;
        t.text = e.params->get("label").asText();
        t.fontSize = 16;
        auto label = newText(nullptr, t);
        e.row->insert(label);
        label->setFillColor(0, 0, 0);
        // With the anchor at the left edge, labels of different lengths all start at x 40.
        label->anchorX = 0;
        label->x = 40;
        label->y = e.row->rowHeight / 2;
    };
    auto table = newTableView(nullptr, tv);
    // Four rows of 36 need 144 units and the table has 110, so the last row, starting at 108, is
    // almost wholly cut off.
    for (std::string label : {"Настройки", "Рейтинг", "Помощь", "Оценить"}) {
        RowOptions r;
        r.rowHeight = 36;
        r.params = Value::object({{"label", label}});
        table->insertRow(r);
    }

    SwitchOptions sw;
    sw.at.y = 355;
    sw.at.x = 45;
    sw.style = "onOff";
    sw.initialSwitchState = true;
    newSwitch(nullptr, sw);
    sw.at.x = 115;
    sw.initialSwitchState = false;
    newSwitch(nullptr, sw);
    sw.style = "checkbox";
    sw.at.x = 170;
    sw.initialSwitchState = true;
    newSwitch(nullptr, sw);
    // The two radio buttons share a group of their own. The first takes its "on" state from the
    // checkbox options above; the second is set to off.
    auto radios = newGroup();
    sw.style = "radio";
    sw.at.x = 230;
    newSwitch(radios, sw);
    sw.at.x = 280;
    sw.initialSwitchState = false;
    newSwitch(radios, sw);

    ProgressViewOptions po;
    po.at.x = 160;
    po.at.y = 395;
    po.width = 280;
    po.height = 12;
    auto pv = newProgressView(nullptr, po);
    pv->setProgress(0.6);

    auto field = native::newTextField(nullptr, 160, 435, 280, 32);
    field->placeholder = "Ваш e-mail";
    auto filled = native::newTextField(nullptr, 160, 475, 280, 32);
    filled->text = "игрок@пример.рф";
    // Focus goes to the filled field, so the picture has one field with focus and one showing its
    // placeholder.
    native::setKeyboardFocus(filled.get());

    auto out = std::filesystem::current_path();
    // Twice the 320 x 569 content size in each direction. This picture has to be written before
    // the alert opens, or the dialog would cover the controls in it too.
    ASSERT_TRUE(render::renderToPng((out / "widget_sample.png").string(), 640, 1138));
    native::showAlert("Внимание!", "Для использования данной возможности необходимо подключение к Интернет.", {"ОК"});
    ASSERT_TRUE(render::renderToPng((out / "widget_sample_alert.png").string(), 640, 1138));
    up(pressed->x, pressed->y);
}

}  // namespace
