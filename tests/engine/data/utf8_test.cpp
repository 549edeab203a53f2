/*
 * Checks the UTF-8 helpers that count, slice, convert and classify characters. Positions are
 * one-based and count characters, with negative ones taken from the end. A byte that belongs to no
 * valid sequence counts as one character: splitting text into characters keeps it as it is, while
 * decoding and case mapping replace it with U+FFFD.
 */
#include "engine/data/Utf8.h"

#include <gtest/gtest.h>

namespace u = engine::data::utf8;

TEST(Utf8, LengthAndSubCountCharactersNotBytes) {
    const std::string word = "ЁЛКА-2";
    // Four Cyrillic letters of two bytes and two ASCII characters: 10 bytes, 6 characters.
    EXPECT_EQ(u::length(word), 6u);
    EXPECT_EQ(u::sub(word, 1, 1), "Ё");
    EXPECT_EQ(u::sub(word, 2, 4), "ЛКА");
    EXPECT_EQ(u::sub(word, -2), "-2");
    EXPECT_EQ(u::sub(word, 4, 100), "А-2");
    // A range is clamped to the text, so 0 acts as 1 here, while charAt gives an empty string for
    // 0.
    EXPECT_EQ(u::sub(word, 0, 2), "ЁЛ");
    EXPECT_EQ(u::sub(word, 5, 4), "");
    EXPECT_EQ(u::charAt(word, 3), "К");
    EXPECT_EQ(u::charAt(word, -1), "2");
    EXPECT_EQ(u::charAt(word, 0), "");
    EXPECT_EQ(u::charAt(word, 7), "");
    EXPECT_EQ(u::chars("аб€😀"), (std::vector<std::string>{"а", "б", "€", "😀"}));
}

TEST(Utf8, InvalidBytesAreSingleCharactersAndNeverSplitText) {
    // 0xD0 could lead a two-byte sequence, but the next byte, the 0xD0 of "Б", is no continuation.
    // It stands alone and "Б" survives, which makes four characters.
    const std::string bad = std::string("А") + "\xD0" + "Б" + "\xFF";
    EXPECT_FALSE(u::isValid(bad));
    EXPECT_EQ(u::length(bad), 4u);
    std::string joined;
    for (const auto& c : u::chars(bad)) joined += c;
    EXPECT_EQ(joined, bad);
    EXPECT_TRUE(u::isValid("Ёж \xEF\xBF\xBD"));            // a literal U+FFFD
    EXPECT_FALSE(u::isValid("\xC0\xAF"));                   // overlong "/"
    EXPECT_FALSE(u::isValid("\xED\xA0\x80"));               // a surrogate
    EXPECT_FALSE(u::isValid("\xD0"));                       // cut sequence
    // Decoding loses the original byte, and since U+FFFD may occur in valid text, finding one does
    // not prove bad input.
    EXPECT_EQ(u::decode("Я\xFF"), (std::u32string{U'Я', 0xFFFD}));
    EXPECT_EQ(u::encode(std::u32string{U'ё', U'😀'}), "ё😀");
}

TEST(Utf8, CaseMappingCoversCyrillic) {
    // ё lies outside the block from а to я and is 80 code points from its capital instead of 32,
    // so one fixed offset cannot cover the alphabet.
    EXPECT_EQ(u::upper("ёлка, абвгдежзийклмнопрстуфхцчшщъыьэюя"),
              "ЁЛКА, АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ");
    EXPECT_EQ(u::lower("ЁЖИК Abc"), "ёжик abc");
}

// Bytes that start no character (a lone continuation, a lead byte at the end,
// a byte never used in UTF-8, an overlong form, a cut sequence) each become
// U+FFFD, one per byte as everywhere in this module, so mapping the case never
// changes the count of characters; the letters around them are still mapped.
TEST(Utf8, CaseMappingTurnsInvalidBytesIntoReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case { std::string in, up, low; };
    const Case cases[] = {
        {"а\x80б", "А" + fffd + "Б", "а" + fffd + "б"},
        {"Ж\xFF", "Ж" + fffd, "ж" + fffd},
        {"я\xD0", "Я" + fffd, "я" + fffd},
        {"\xC0\xAFz", fffd + fffd + "Z", fffd + fffd + "z"},
        {"ё\xE2\x82ж", "Ё" + fffd + fffd + "Ж", "ё" + fffd + fffd + "ж"},
    };
    for (const auto& c : cases) {
        // The character count holds but the byte size does not: each bad byte becomes three.
        EXPECT_EQ(u::length(u::upper(c.in)), u::length(c.in));
        EXPECT_EQ(u::upper(c.in), c.up);
        EXPECT_EQ(u::lower(c.in), c.low);
        EXPECT_TRUE(u::isValid(u::upper(c.in)));
    }
}

TEST(Utf8, Categories) {
    struct Case { const char* ch; bool letter, digit, punct, space; };
    // The empty string belongs to no class, and "٣" shows that digits reach beyond ASCII.
    const Case cases[] = {
        {"Ё", true, false, false, false}, {"z", true, false, false, false},
        {"7", false, true, false, false}, {"٣", false, true, false, false},
        {"-", false, false, true, false}, {"«", false, false, true, false},
        {"~", false, false, true, false}, {" ", false, false, false, true},
        {"\n", false, false, false, true}, {"", false, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ch);
        EXPECT_EQ(u::isLetter(c.ch), c.letter);
        EXPECT_EQ(u::isDigit(c.ch), c.digit);
        EXPECT_EQ(u::isPunct(c.ch), c.punct);
        EXPECT_EQ(u::isSpace(c.ch), c.space);
    }
    EXPECT_TRUE(u::isUpper("Я"));
    EXPECT_TRUE(u::isLower("я"));
    EXPECT_FALSE(u::isUpper("я"));
}
