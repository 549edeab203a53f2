/*
 * Pins down the pattern matcher with tables of inputs and expected results, for searching,
 * replacing and escaping. Offsets are zero-based byte positions with an exclusive end. Captures
 * are flattened into strings before they are compared, so that captured text and captured
 * positions fit in one list. A search that finds nothing gives an empty optional, whereas a
 * malformed pattern or replacement must throw Error.
 */
#include <gtest/gtest.h>

#include "engine/core/Error.h"
#include "engine/data/Pattern.h"

using namespace engine;
using namespace engine::data;

namespace {

// One find() call and its outcome. start and end count from the beginning of the text even when
// init is not 0: "o" in "hello world" from 5 gives 7 and 8. With start at -1, end and captures are
// not checked.
struct FindCase {
    const char* text;
    const char* pattern;
    size_t init;
    long start;  // -1: no match
    size_t end;
    std::vector<std::string> captures;
};

std::vector<std::string> texts(const std::vector<Capture>& caps) {
    std::vector<std::string> out;
    // The "@" marks a position, so an empty capture at offset 2 reads "@2" and cannot be taken for
    // the captured text "2".
    for (auto& c : caps) out.push_back(c.position ? "@" + std::to_string(*c.position) : c.text);
    return out;
}

}  // namespace

TEST(Pattern, FindOnATableOfPatterns) {
    // In "über" the first letter is two bytes outside ASCII, so %a+ starts at 2. In "a(b(c)d" the
    // bracket at 1 never closes, so %b() matches from the one at 3. For "(%a+) %1" in "x ab ab"
    // the try at 0 fails because "x" is not repeated, and 2 to 7 matches. An init equal to the
    // length still finds an empty match; one past it finds nothing.
    const FindCase cases[] = {
        {"hello world", "o", 0, 4, 5, {}},
        {"hello world", "o", 5, 7, 8, {}},
        {"hello", "l+", 0, 2, 4, {}},
        {"hello", "^h", 0, 0, 1, {}},
        {"hello", "^e", 0, -1, 0, {}},
        {"hello", "^l", 2, 2, 3, {}},  // the anchor holds at init
        {"hello", "o$", 0, 4, 5, {}},
        {"hello", "l$", 0, -1, 0, {}},
        {"a$b^c", "a$b^c", 0, 0, 5, {}},  // "$" and "^" elsewhere are plain
        {"*a", "*a", 0, 0, 2, {}},
        {"  12abc", "%d+", 0, 2, 4, {}},
        {"ABCdef", "%l+", 0, 3, 6, {}},
        {"ABCdef", "%u+", 0, 0, 3, {}},
        {"ab, cd", "%W+", 0, 2, 4, {}},
        {"zz0fG", "%x+", 0, 2, 4, {}},
        {"hi!?", "%p+", 0, 2, 4, {}},
        {"a\tb", "%c", 0, 1, 2, {}},
        {"a \t\nb", "%s+", 0, 1, 4, {}},
        {"a1 b", "%S%D", 0, 1, 3, {}},
        {"a.b", "%.", 0, 1, 2, {}},
        {"a.b", ".", 0, 0, 1, {}},
        {"a+b", "a%+b", 0, 0, 3, {}},
        {"50%", "%d+%%", 0, 0, 3, {}},
        {"über", "%a+", 0, 2, 5, {}},  // classes are ASCII-only
        {"abc-def", "[a-c]+", 0, 0, 3, {}},
        {"abc-def", "[^a-c]+", 0, 3, 7, {}},
        {"a]b", "[]]", 0, 1, 2, {}},
        {"ab-c", "[%-]", 0, 2, 3, {}},
        {"ab-c", "[c-]+", 0, 2, 4, {}},  // "-" before "]" is plain
        {"x = 5;", "[%d;]+", 0, 4, 6, {}},
        {"aaa", "a-", 0, 0, 0, {}},
        {"aaab", "a-b", 0, 0, 4, {}},
        {"colour", "colou?r", 0, 0, 6, {}},
        {"color", "colou?r", 0, 0, 5, {}},
        {"<a><b>", "<(.-)>", 0, 0, 3, {"a"}},
        {"<a><b>", "<(.*)>", 0, 0, 6, {"a><b"}},
        {"key = value", "(%w+)%s*=%s*(%w+)", 0, 0, 11, {"key", "value"}},
        {"[test]", "%[(.-)%]", 0, 0, 6, {"test"}},
        {"THE (quick) fox", "%((%a+)%)", 0, 4, 11, {"quick"}},
        {"hello", "()ll()", 0, 2, 4, {"@2", "@4"}},
        {"a(b(c)d)e", "%b()", 0, 1, 8, {}},
        {"a(b(c)d", "%b()", 0, 3, 6, {}},
        {"THE (quick) fox", "%f[%a]%a+", 5, 5, 10, {}},
        {"abcabc", "(abc)%1", 0, 0, 6, {"abc"}},
        {"x ab ab", "(%a+) %1", 0, 2, 7, {"ab"}},
        {"", "", 0, 0, 0, {}},
        {"abc", "", 3, 3, 3, {}},
        {"abc", "", 4, -1, 0, {}},
        {"abc", "x*$", 0, 3, 3, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("find(\"") + c.text + "\", \"" + c.pattern + "\", " + std::to_string(c.init) + ")");
        auto m = find(c.text, c.pattern, c.init);
        if (c.start < 0) {
            EXPECT_FALSE(m.has_value());
            continue;
        }
        ASSERT_TRUE(m.has_value());
        EXPECT_EQ(m->start, static_cast<size_t>(c.start));
        EXPECT_EQ(m->end, c.end);
        EXPECT_EQ(texts(m->captures), c.captures);
    }
}

TEST(Pattern, MalformedPatternsRaiseClearErrors) {
    // "(a%1)" refers to a capture still open, and "()%1" to a position, which has no text to match
    // again. %0 is refused here although a replacement may use it for the whole match.
    const std::pair<const char*, const char*> bad[] = {
        {"%", "ends with '%'"},        {"[a", "missing ']'"},   {"[^", "missing ']'"},
        {"[%", "missing ']'"},         {"(a", "unfinished capture"}, {"a)", "invalid pattern capture"},
        {"%b", "missing arguments"},   {"%ba", "missing arguments"}, {"%f", "missing '['"},
        {"%fa", "missing '['"},        {"%1", "invalid capture index"}, {"(a)%2", "invalid capture index"},
        {"(a%1)", "invalid capture index"}, {"()%1", "invalid capture index"}, {"%0", "invalid capture index"},
    };
    for (auto [pattern, message] : bad) {
        try {
            find("some text", pattern);  // an empty text would not reach every item
            ADD_FAILURE() << "no error for " << pattern;
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << pattern << ": " << e.what();
        }
    }
    EXPECT_THROW(find("", "[a"), Error);  // checked before matching
    std::string many;
    for (int i = 0; i < 33; ++i) many += "()";
    EXPECT_THROW(find("x", many), Error);
}

TEST(Pattern, GsubReplacementsCountsAndLimits) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* repl;
        size_t maxN;
        const char* result;
        size_t count;
    } cases[] = {
        {"hello world", "o", "0", size_t(-1), "hell0 w0rld", 2},
        {"hello world", "o", "0", 1, "hell0 world", 1},
        {"hello world", "o", "0", 0, "hello world", 0},
        {"hello world", "(%w+)", "<%1>", size_t(-1), "<hello> <world>", 2},
        {"hello world", "%w+", "%0 %0", 1, "hello hello world", 1},
        {"abc", "%w", "%1%%", size_t(-1), "a%b%c%", 3},  // %1 without captures is the whole match
        {"abc", "", "-", size_t(-1), "-a-b-c-", 4},
        {"a,b", "%a*", "[%0]", size_t(-1), "[a],[b]", 2},
        {"hhh", "^h", "", size_t(-1), "hh", 1},
        {"hello", "()l", "%1", size_t(-1), "he23o", 2},
        {"100% sure", "%%", "%%%%", size_t(-1), "100%% sure", 1},
        {"Привет, мир", "мир", "world", size_t(-1), "Привет, world", 1},
    };
    // "a,b" with "%a*" counts 2 because the empty match at offset 1, where "a" ended, is passed
    // over. "()l" puts the offsets 2 and 3 in place of the two l's, and "^h" holds at the start
    // only, not again on the rest.
    for (auto& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.pattern + " / " + c.repl);
        auto r = gsub(c.text, c.pattern, std::string_view(c.repl), c.maxN);
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.count, c.count);
    }
    // The patterns here do match, so the replacement is really expanded: %z names no capture, a
    // final % escapes nothing, and %2 exceeds the single capture.
    EXPECT_THROW(gsub("abc", "b", "%z"), Error);
    EXPECT_THROW(gsub("abc", "b", "x%"), Error);
    EXPECT_THROW(gsub("abc", "(b)", "%2"), Error);
}

TEST(Pattern, GsubCallbackAndMatchAll) {
    auto r = gsub("one two three", "(%a)(%a*)", [](const std::vector<Capture>& caps) -> std::optional<std::string> {
        if (caps[0].text == "t" && caps[1].text == "wo") return std::nullopt;  // keep as it is
        return std::string(1, static_cast<char>(caps[0].text[0] - 32)) + caps[1].text;
    });
    EXPECT_EQ(r.result, "One two Three");
    // The callback left "two" as it was, yet the match is still counted.
    EXPECT_EQ(r.count, 3u);

    auto all = matchAll("key1=v1; key2=v2;k3=", "(%w+)=(%w*)");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(texts(all[1].captures), (std::vector<std::string>{"key2", "v2"}));
    EXPECT_EQ(texts(all[2].captures), (std::vector<std::string>{"k3", ""}));
    EXPECT_EQ(all[2].start, 17u);
    // The empty match left at offset 3 touches the end of the first match and is dropped.
    EXPECT_EQ(matchAll("abc", "%a*").size(), 1u);
    EXPECT_EQ(matchAll("aXa", "^a").size(), 1u);

    auto m = match("  date: 2024-05-01", "(%d+)-(%d+)-(%d+)");
    ASSERT_TRUE(m);
    EXPECT_EQ(texts(*m), (std::vector<std::string>{"2024", "05", "01"}));
    // Without captures match() answers the whole match as its one item, where find() leaves the
    // list empty.
    EXPECT_EQ(texts(match("abc", "b+").value()), (std::vector<std::string>{"b"}));
}

TEST(Pattern, EscapedTextMatchesLiterally) {
    const std::string tricky = "a.b*c+d-e?f[g]h(i)j%k^l$m Ё";
    auto m = find("xx" + tricky + "yy", patternEscape(tricky));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->start, 2u);
    EXPECT_EQ(m->whole, tricky);
}

TEST(Pattern, LongTextsDoNotExhaustTheStack) {
    std::string text(200000, 'a');
    EXPECT_EQ(find(text, "a*")->end, text.size());
    // The lazy item takes one byte more each time "$" fails, 200000 times before the end.
    EXPECT_EQ(find(text, "a-$")->end, text.size());
    EXPECT_EQ(gsub(text, "a", "b").count, text.size());
    const std::string literal = patternEscape(std::string(5000, 'a') + "b");  // one item per byte
    // The literal needs 5000 a's right before the b, and 6000 are there, so the tries from 0 to
    // 999 fail and the one at 1000 matches.
    EXPECT_EQ(find(std::string(6000, 'a') + "b", literal)->start, 1000u);
}
