/*
 * Lays out text with real fonts and checks the measured widths, heights and line counts. Exact
 * pixel values depend on the font, so most checks compare one text with another or allow a range.
 * Each change of text, size or height must show in the next measurement. A width or height of 0
 * means that the text sets its own size.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/display/Text.h"

using namespace engine;
using namespace engine::display;

namespace {

class TextTest : public ::testing::Test {
protected:
    void SetUp() override {
        Runtime::reset(true);
        runtime().setExitOnUnhandled(false);
    }
    // The defaults give a 20-unit system font without wrapping, so a test names only what it
    // varies.
    std::shared_ptr<TextObject> text(const std::string& s, double size = 20, const std::string& font = kSystemFont,
                                     double width = 0) {
        TextOptions o;
        o.text = s;
        o.fontSize = size;
        o.font = font;
        o.width = width;
        return newText(nullptr, o);
    }
};

TEST_F(TextTest, CyrillicMetricsAreStableAndGrowWithTheText) {
    auto a = text("Загрузка");
    auto b = text("Загрузка");
    EXPECT_GT(a->width(), 40);
    EXPECT_LT(a->width(), 160);
    EXPECT_DOUBLE_EQ(a->width(), b->width());
    EXPECT_DOUBLE_EQ(a->height(), b->height());
    // A line of a 20-unit font is about 20 to 30 units high.
    EXPECT_GT(a->height(), 18);
    EXPECT_LT(a->height(), 32);

    auto longer = text("Загрузка сканвордов");
    EXPECT_GT(longer->width(), a->width() * 1.5);
    EXPECT_DOUBLE_EQ(longer->height(), a->height());

    auto bigger = text("Загрузка", 40);
    // Doubling the font size should double the width. The tolerance leaves room for rounding of
    // the single glyphs.
    EXPECT_NEAR(bigger->width(), 2 * a->width(), 1.0);

    auto bold = text("Загрузка", 20, kSystemFontBold);
    EXPECT_GT(bold->width(), a->width());
}

TEST_F(TextTest, FontFilesResolveAgainstTheResourceFolder) {
    auto bySystemName = text("Ответ", 20, kSystemFontBold);
    auto byFile = text("Ответ", 20, "Font/PTSans-Bold.ttf");
    // The file path and the bold system font measure the same here, which makes the bold width a
    // reference for the fallback below.
    EXPECT_DOUBLE_EQ(byFile->width(), bySystemName->width());
    // A font the app names but does not ship falls back by its weight.
    auto missingBold = text("Ответ", 20, "Font/NoSuch-Bold.otf");
    // Neither file exists, so the weight has to come from the name itself: "Bold" gives the bold
    // system font and "Regular" the normal one.
    EXPECT_DOUBLE_EQ(missingBold->width(), bySystemName->width());
    auto missingRegular = text("Ответ", 20, "Font/NoSuch-Regular.otf");
    EXPECT_DOUBLE_EQ(missingRegular->width(), text("Ответ", 20)->width());
}

TEST_F(TextTest, WrapsAtTheWidthAndKeepsTheBox) {
    const std::string s = "Выберите понравившийся вам сканворд по обложке.";
    auto one = text(s, 14);
    auto wrapped = text(s, 14, kSystemFont, 125);
    EXPECT_EQ(one->lineCount(), 1);
    EXPECT_GE(wrapped->lineCount(), 3);
    EXPECT_DOUBLE_EQ(wrapped->width(), 125);
    // The box keeps the asked width of 125, while textWidth measures the lines themselves, which
    // may be shorter but must not stick out.
    EXPECT_LE(wrapped->textWidth(), 125);
    EXPECT_NEAR(wrapped->height(), one->height() * wrapped->lineCount(), 1.0);

    // A set height replaces the measured one even where the lines need more room. Setting 0 goes
    // back to the measured height, which is above 40 for three lines or more.
    wrapped->setHeight(20);
    EXPECT_DOUBLE_EQ(wrapped->height(), 20);
    wrapped->setHeight(0);
    EXPECT_GT(wrapped->height(), 40);
}

TEST_F(TextTest, LineBreaksMakeLinesWithoutAWidth) {
    auto t = text("Загрузка\n");
    auto plain = text("Загрузка");
    // The break at the end opens a second, empty line. It adds to the height but not to the width.
    EXPECT_EQ(t->lineCount(), 2);
    EXPECT_NEAR(t->height(), 2 * plain->height(), 1.0);
    EXPECT_DOUBLE_EQ(t->width(), plain->width());
}

TEST_F(TextTest, ChangesLayOutAgain) {
    auto t = text("Загрузка");
    double w = t->width();
    t->setText("Загрузка...");
    EXPECT_GT(t->width(), w);
    // Going back to the first text must give exactly the first width, so nothing of the longer
    // layout may remain.
    t->setText("Загрузка");
    EXPECT_DOUBLE_EQ(t->width(), w);
    t->setFontSize(10);
    EXPECT_NEAR(t->width(), w / 2, 0.5);
    // Setting "size" by name has to lay the text out again just as setFontSize does.
    ASSERT_TRUE(t->setProperty("size", 20));
    EXPECT_DOUBLE_EQ(t->width(), w);
    t->setText("");
    EXPECT_DOUBLE_EQ(t->width(), 0);
    // An empty text has no lines at all, not one empty line.
    EXPECT_EQ(t->lineCount(), 0);
}

TEST_F(TextTest, BoundsFollowTheAnchor) {
    auto t = text("Ок");
    t->x = 100;
    t->y = 50;
    Rect b = t->contentBounds();
    // The object is anchored at its centre, so its left and right edges lie equally far from x =
    // 100 and add up to 200.
    EXPECT_NEAR(b.xMin + b.xMax, 200, 1e-9);
    EXPECT_NEAR(b.width(), t->width(), 1e-9);
    EXPECT_TRUE(t->hitTest(100, 50));
}

}  // namespace
