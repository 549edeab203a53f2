/*
 * Pins down a set of free helper functions for plurals, text cropping, image fitting, touch
 * scaling, Base64 and weighted choice. Pure functions are checked against tables of input and
 * expected output, while the display helpers act on live text and rect objects and are judged by
 * the resulting width, size or scale. The fixture resets the runtime before each test, so display
 * objects and touch focus start afresh. In the touch test the order of steps matters, because each
 * step depends on the scale and focus left by the one before.
 */
#include "func.h"

#include <gtest/gtest.h>

#include "engine/core/Error.h"
#include "engine/core/Runtime.h"
#include "engine/data/Utf8.h"
#include "engine/display/Touch.h"

using engine::Value;
using namespace engine::display;

namespace {

class FuncTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Runtime::reset(true);
        // An error nobody handles must not end the test process, or the remaining tests would not
        // run.
        engine::runtime().setExitOnUnhandled(false);
    }
};

TEST_F(FuncTest, RussianPluralForms) {
    const std::array<std::string, 3> forms = {"подсказку", "подсказки", "подсказок"};
    struct Case {
        Value count;
        int form;
    };
    // The last digit picks the form: 1 gives form 0, 2 to 4 give form 1, the rest form 2. The
    // teens are the exception, so 21 and 121 take form 0 but 11 and 111 take form 2. Numeric
    // strings count as numbers; fractions, negatives, null and other text fall to form 2.
    const Case cases[] = {
        {1, 0},   {21, 0},  {31, 0},  {101, 0},  {121, 0},  {2, 1},   {3, 1},    {4, 1},   {22, 1},
        {24, 1},  {102, 1}, {122, 1}, {0, 2},    {5, 2},    {11, 2},  {12, 2},   {14, 2},  {19, 2},
        {20, 2},  {25, 2},  {100, 2}, {111, 2},  {112, 2},  {114, 2}, {1.5, 2},  {-1, 2},  {Value(), 2},
        {"21", 0}, {"3", 1}, {"x", 2},
    };
    for (const auto& c : cases) EXPECT_EQ(func::getNumEnding(c.count, forms), forms[c.form]) << c.count.toString();
}

TEST_F(FuncTest, CropTextCutsAfterAWordCountingCharacters) {
    struct Case {
        std::optional<std::string> text;
        size_t n;
        std::optional<std::string> expected;
    };
    // The cut moves forward from n to the end of the word, so n = 3 inside the five-letter first
    // word still keeps all of it. At n = 6 the space itself is the sixth character and stays in
    // front of the dots. The row with n = 11 catches byte counting: the text has 11 characters but
    // 21 bytes, so a byte count would crop it.
    const Case cases[] = {
        {"слово книга", 3, "слово..."},
        {"слово книга", 6, "слово ..."},
        {"слово книга", 11, "слово книга"},
        {"слово,книга и", 2, "слово..."},
        {"длинноеслово", 3, "длинноеслово"},  // no break after n: unchanged, no "..."
        {"ab cd", 5, "ab cd"},
        {std::nullopt, 3, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(func::cropText(c.text, c.n), c.expected) << c.text.value_or("(none)") << " " << c.n;
}

TEST_F(FuncTest, TruncateTextKeepsWholeCyrillicLetters) {
    auto group = std::make_shared<Group>();
    TextOptions o;
    o.text = "Съешь же ещё этих мягких булок";
    o.fontSize = 16;
    auto text = newText(group, o);
    double full = text->width();

    // One unit of spare room: text that fits must come back untouched, without dots.
    func::truncateText(*text, full + 1);
    EXPECT_EQ(text->text(), o.text);

    func::truncateText(*text, full / 2);
    std::string cut = text->text();
    // Stops the test here on a shorter string, since size() - 3 is unsigned and would wrap around.
    ASSERT_GE(cut.size(), 3u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "...");
    EXPECT_LE(text->width(), full / 2);
    // A Cyrillic letter takes two bytes in UTF-8, so a cut between them would leave an invalid
    // string.
    EXPECT_TRUE(engine::data::utf8::isValid(cut));
    std::string kept = cut.substr(0, cut.size() - 3);
    // Searching backwards from position 0 can match at the start alone, which makes this a prefix
    // test.
    EXPECT_EQ(o.text.rfind(kept, 0), 0u);
    // The longest prefix that fits: one more letter would not.
    size_t n = engine::data::utf8::length(kept);
    text->setText(engine::data::utf8::sub(o.text, 1, static_cast<long long>(n + 1)) + "...");
    EXPECT_GT(text->width(), full / 2);

    // The earlier calls replaced the text, so it is restored before trying a width with no room
    // for a letter.
    text->setText(o.text);
    func::truncateText(*text, 1);
    EXPECT_EQ(text->text(), "...");
}

TEST_F(FuncTest, ResizeTextStopsAtSizeOne) {
    auto group = std::make_shared<Group>();
    TextOptions o;
    o.text = "Очень длинный заголовок";
    o.fontSize = 30;
    auto text = newText(group, o);
    func::resizeText(*text, 150, 100);
    EXPECT_LT(text->fontSize(), 30);
    EXPECT_LE(text->width(), 150);
    // No readable text fits half a unit, so this shows that shrinking ends at size 1 instead of
    // running on to zero.
    func::resizeText(*text, 0.5, 0.5);
    EXPECT_EQ(text->fontSize(), 1);
}

TEST_F(FuncTest, FitImageScalesSizeUniformly) {
    struct Case {
        double w, h, boxW, boxH;
        bool enlarge;
        double outW, outH;
    };
    // The factor is the smaller of boxW / w and boxH / h, held to 1 unless enlarging is allowed.
    // For 100x400 in 100x100 that is min(1, 0.25), giving 25x100; for 300x300 in 100x200 it is
    // min(1/3, 2/3), giving 100x100.
    const Case cases[] = {
        {50, 50, 100, 100, false, 50, 50},
        {50, 50, 100, 100, true, 100, 100},
        {200, 100, 100, 100, false, 100, 50},
        {100, 400, 100, 100, false, 25, 100},
        {300, 300, 100, 200, false, 100, 100},
    };
    for (const auto& c : cases) {
        auto rect = newRect(nullptr, 0, 0, c.w, c.h);
        func::fitImage(*rect, c.boxW, c.boxH, c.enlarge);
        EXPECT_DOUBLE_EQ(rect->width(), c.outW) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(rect->height(), c.outH) << c.w << "x" << c.h;
        // The fit changes width and height themselves and leaves the scale factor alone.
        EXPECT_EQ(rect->xScale, 1);
    }
}

TEST_F(FuncTest, ScaleButtonFocusFollowsTheFinger) {
    auto button = newRect(nullptr, 100, 100, 100, 40);  // bounds 50..150 x 80..120
    std::vector<std::string> seen;
    button->addTouchListener([&](const TouchEvent& e) {
        func::scaleButton(e);
        seen.push_back(e.phase);
        return true;
    });
    struct Step {
        const char* phase;
        double x, y;
        double scale;
        bool focused;
    };
    // At scale 0.95 the half width drops from 50 to 47.5, so the right edge sits at 147.5. A
    // finger at 148 is off the shrunk rect but within the original edge at 150, and without the
    // remembered area the button would flicker there.
    const Step steps[] = {
        {"began", 100, 100, 0.95, true},
        {"moved", 148, 100, 0.95, true},   // inside the area it had before shrinking
        {"moved", 200, 100, 1, false},     // off it: restored, focus released
        {"moved", 120, 100, 0.95, true},   // back on it: shrinks and takes the focus again
        {"ended", 120, 100, 1, false},
    };
    for (const auto& s : steps) {
        touch::inject(s.phase, s.x, s.y, 1);
        SCOPED_TRACE(std::string(s.phase) + " at " + std::to_string(s.x));
        EXPECT_DOUBLE_EQ(button->xScale, s.scale);
        EXPECT_DOUBLE_EQ(button->yScale, s.scale);
        EXPECT_EQ(button->fields.get("isFocus").truthy(), s.focused);
    }
    // The move to 200 lies outside the rect and still reaches the listener, which shows that the
    // focus was held until then.
    EXPECT_EQ(seen, (std::vector<std::string>{"began", "moved", "moved", "moved", "ended"}));

    TouchEvent cancelled;
    cancelled.phase = "cancelled";
    cancelled.target = button.get();
    func::scaleButton(cancelled);
    EXPECT_DOUBLE_EQ(button->xScale, 1);

    // An event without a target is ignored, whereas a call with neither event nor target throws.
    TouchEvent noTarget;
    noTarget.phase = "began";
    func::scaleButton(noTarget);
    EXPECT_THROW(func::scaleButton(std::nullopt, nullptr), engine::Error);
}

TEST_F(FuncTest, CheckImplementListsEveryMissingOperation) {
    Value contract = Value::object({{"init", true}, {"show", true}, {"hide", true}});
    Value fn = Value([](const engine::Array&) { return Value(); });
    // "show" is present but not a function, so it counts as missing just like the absent "hide";
    // "name" is outside the contract.
    Value view = Value::object({{"init", fn}, {"show", false}, {"name", "x"}});

    testing::internal::CaptureStdout();
    EXPECT_THROW(func::checkImplement(contract, view), engine::Error);
    // Both names are in the output although the call threw, so the throw comes after the whole
    // contract has been checked.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("Function not exist: show\n"), std::string::npos);
    EXPECT_NE(out.find("Function not exist: hide\n"), std::string::npos);
    EXPECT_EQ(out.find("init"), std::string::npos);

    view["show"] = fn;
    view["hide"] = fn;
    testing::internal::CaptureStdout();
    func::checkImplement(contract, view);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    Value target = Value::object({{"keep", 1}});
    // Function entries are copied into the target, other entries are left out, and the target's
    // own keys stay. The answer is a reference to the target itself, not a copy.
    Value& answer = func::cloneFunctions(view, target);
    EXPECT_EQ(&answer, &target);
    EXPECT_TRUE(target.get("init").isFunction());
    EXPECT_FALSE(target.has("name"));
    EXPECT_EQ(target.get("keep"), Value(1));
}

TEST_F(FuncTest, Base64AndPatternEscape) {
    EXPECT_EQ(func::decodeFromBase64(""), "");
    EXPECT_EQ(func::decodeFromBase64("0J/RgNC40LLQtdGC"), "Привет");
    EXPECT_EQ(func::decodeFromBase64("0J/RgNC4\n0LLQtdGC\n"), "Привет");  // line breaks are skipped
    EXPECT_EQ(func::decodeFromBase64("@@@@"), "");
    // 1000 is not a multiple of three, so the round trip also covers Base64 padding.
    std::string big(1000, 'z');
    EXPECT_EQ(func::decodeFromBase64(func::encodeToBase64(big)), big);

    EXPECT_EQ(func::stringEscape("50% (a.b) [x]*+-?"), "50%% %(a%.b%) %[x%]%*%+%-%?");
    // In a Lua pattern "^" is special at the start and "$" at the end, so the inner ones stay
    // unescaped.
    EXPECT_EQ(func::stringEscape("^a^b$c$"), "%^a^b$c%$");
}

TEST_F(FuncTest, WeightedChoiceAndMiddle) {
    engine::Array items = {Value::object({{"weight", 0}, {"n", 1}}), Value::object({{"weight", 3}, {"n", 2}})};
    // With weights 0 and 3 the second item is the sole possible result; repeated draws expose a
    // zero weight that can still win.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(func::getRandomItem(items).get("n"), Value(2));
    EXPECT_TRUE(func::getRandomItem({}).isNull());

    auto upper = newRect(nullptr, 0, 100, 10, 20);  // bottom at 110
    auto lower = newRect(nullptr, 0, 200, 10, 40);  // top at 180
    // The middle of the gap between the two rects, (110 + 180) / 2 = 145, not the middle of their
    // centres.
    EXPECT_DOUBLE_EQ(func::getMiddleY(*upper, *lower), 145);
}

}  // namespace
