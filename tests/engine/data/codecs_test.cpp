/*
 * Checks the data codecs against fixed expected strings and by round trips, from JSON and Base64
 * to MD5 digests and URL escaping. The tests share no state, so they can run in any order, and the
 * MD5 one alone touches the disk. A refusal looks different in each codec: JSON decoding gives an
 * empty optional, Base64 decoding an empty string, and URL unescaping copies a malformed escape
 * through unchanged.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/data/Base64.h"
#include "engine/data/Json.h"
#include "engine/data/Md5.h"
#include "engine/data/Url.h"

using namespace engine;
using namespace engine::data;

TEST(Json, DecodeAnswersNothingOnBadInput) {
    for (const char* bad : {"", "   ", "{", "[1,]", "{\"a\":1} x", "nul", "{'a':1}", "[\"\\x\"]"})
        EXPECT_FALSE(decode(bad).has_value()) << bad;
    // Hostile nesting is refused, not a stack overflow.
    EXPECT_FALSE(decode(std::string(200000, '[') + std::string(200000, ']')).has_value());
    EXPECT_TRUE(decode(std::string(100, '[') + std::string(100, ']')).has_value());
    // Brackets inside strings do not count as nesting.
    EXPECT_EQ(decode("[\"" + std::string(1000, '[') + "\\\"\"]")->at(0).asText().size(), 1001u);
}

// The bound sits in Value::parse, so the files and replies that call it
// directly (a puzzle, preferences, the configuration, the server time) get it too.
TEST(Json, EveryDecodingRefusesDeepNestingAndKeepsTheDeepestAllowed) {
    // The innermost value is a plain 1, so levels counts containers alone: 2 with "[" gives [[1]].
    // No spaces are added, which lets the text be compared with dump() byte for byte.
    auto nested = [](int levels, const std::string& open, const std::string& close) {
        std::string s;
        for (int i = 0; i < levels; ++i) s += open;
        s += "1";
        for (int i = 0; i < levels; ++i) s += close;
        return s;
    };
    struct Case { int levels; const char* open; const char* close; bool ok; };
    const Case cases[] = {{40000, "[", "]", false},
                          {40000, "{\"a\":", "}", false},
                          {maxJsonDepth + 1, "[", "]", false},
                          {maxJsonDepth, "[", "]", true},
                          {maxJsonDepth, "{\"a\":", "}", true}};
    for (const auto& c : cases) {
        const std::string text = nested(c.levels, c.open, c.close);
        auto v = Value::parse(text);
        ASSERT_EQ(v.has_value(), c.ok) << c.levels << c.open;
        if (!c.ok) continue;
        EXPECT_EQ(v->dump(), text);  // converted both ways and destroyed at full depth
        EXPECT_EQ(Value::parse(v->dump()), v);
    }
    // A value built deeper in code is cut to null below the bound instead of overflowing.
    Value deep = 1;
    // Leaves maxJsonDepth + 10 arrays around the 1, more than a parse accepts, so the text can be
    // parsed back only if dump() cuts it.
    for (int i = 0; i < maxJsonDepth + 10; ++i) deep = Value(Array{deep});
    auto back = Value::parse(deep.dump());
    ASSERT_TRUE(back.has_value());
    const Value* inner = &*back;
    int levels = 0;
    while (inner->isArray()) inner = &inner->at(0), ++levels;
    // Array number maxJsonDepth + 1 was written as null, and with it went the arrays inside and
    // the 1.
    EXPECT_EQ(levels, maxJsonDepth);
    EXPECT_TRUE(inner->isNull());
}

TEST(Json, RoundTripKeepsTypesOrderAndRussianText) {
    auto v = decode(R"({"b": 1, "a": [true, null, 2.5, "Тарвель"], "c": {"z": -3}})");
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->get("b").isInteger());
    EXPECT_TRUE(v->get("a").at(2).isReal());
    EXPECT_EQ(encode(*v), R"({"a":[true,null,2.5,"Тарвель"],"b":1,"c":{"z":-3}})");
    std::string pretty = encodeIndented(*v);
    EXPECT_NE(pretty.find("\n  \"a\": ["), std::string::npos) << pretty;
    EXPECT_EQ(decode(pretty), v);
}

TEST(Base64, KnownVectorsAndBinaryRoundTrip) {
    const std::pair<const char*, const char*> vectors[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
        {"Привет", "0J/RgNC40LLQtdGC"},
    };
    for (auto [plain, coded] : vectors) {
        EXPECT_EQ(base64Encode(plain), coded);
        EXPECT_EQ(base64Decode(coded), plain);
    }
    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(base64Decode(base64Encode(all)), all);
    // The bits 11111011 11111111 split into 111110, 111111 and 1111 padded to 111100: values 62,
    // 63 and 60, written "+", "/" and "8".
    EXPECT_EQ(base64Encode("\xfb\xff"), "+/8=");
}

TEST(Base64, DecodeSkipsWhitespaceAndRefusesGarbage) {
    EXPECT_EQ(base64Decode(" Zm9v\r\nYmFy\n"), "foobar");
    EXPECT_EQ(base64Decode("Zm8"), "fo");  // padding left off
    // Padding may be left off entirely but not in part: "Zm8" passes and "Zg=" fails. A lone "Z"
    // carries six bits, less than a byte, and "-_" belongs to the URL-safe alphabet. A refusal
    // looks the same as decoding empty input.
    for (const char* bad : {"Zm9v!", "Zg=a", "Z", "Zg===", "Zm9=v", "Zg=", "====", "Zm9v-_"})
        EXPECT_EQ(base64Decode(bad), "") << bad;
}

TEST(Md5, KnownVectorsOfBytesAndFiles) {
    EXPECT_EQ(md5Hex(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(md5Hex("abc"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(md5Hex("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
    // The explicit length keeps the zero byte; without it the string would be empty and hash like
    // the first case.
    EXPECT_EQ(md5Hex(std::string("\0", 1)), "93b885adfe0da089cdf634904fd59f71");

    auto path = std::filesystem::temp_directory_path() / ("tarvel-md5-" + std::to_string(::getpid()));
    std::string big(200000, 'a');  // spans several read chunks
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is hashed.
    std::ofstream(path, std::ios::binary) << big;
    EXPECT_EQ(md5FileHex(path.string()), md5Hex(big));
    std::filesystem::remove(path);
    EXPECT_EQ(md5FileHex(path.string()), std::nullopt);
}

TEST(Url, StrictEncodeKeepsOnlyLettersDigitsAndUnderscore) {
    EXPECT_EQ(strictEncode(R"([{"id":5,"words_ids":"[1,2]"}])"),
              "%5b%7b%22id%22%3a5%2c%22words_ids%22%3a%22%5b1%2c2%5d%22%7d%5d");
    EXPECT_EQ(strictEncode("Az09_ -.~Ё"), "Az09_%20%2d%2e%7e%d0%81");
    EXPECT_EQ(strictEncode(""), "");
}

TEST(Url, EscapeFormBodyAndUnescape) {
    EXPECT_EQ(urlEscape("a b&c=d~-._/+"), "a%20b%26c%3Dd~-._%2F%2B");
    // Base64 values keep their "+", "/" and "=" through a form body.
    EXPECT_EQ(formBody({{"hash", "a+b/c="}, {"user_id", "12"}, {"comment", "Привет"}, {"empty", ""}}),
              "hash=a%2Bb%2Fc%3D&user_id=12&comment=%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82&empty=");
    EXPECT_EQ(formBody({}), "");

    std::string all;
    for (int i = 0; i < 256; ++i) all += static_cast<char>(i);
    EXPECT_EQ(urlUnescape(urlEscape(all)), all);
    EXPECT_EQ(urlUnescape(strictEncode(all)), all);
    // "%41" and "%4a" decode to A and J, the plus stays since the flag is off, and "%4" lacks a
    // second digit, so it is kept.
    EXPECT_EQ(urlUnescape("%41%4a+%4"), "AJ+%4");
    EXPECT_EQ(urlUnescape("%zz%", true), "%zz%");
    // The flag turns a bare plus into a space, but the one decoded from %2B must stay a plus.
    EXPECT_EQ(urlUnescape("a+b%2B", true), "a b+");
}
