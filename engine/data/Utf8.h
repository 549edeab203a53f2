#pragma once
// UTF-8 text by character rather than by byte: the puzzle files, the keyboard
// and the clue texts are Cyrillic, where one letter is two bytes.
//
// Positions are 1-based and inclusive, as in the app's text helpers; a negative
// position counts from the end (-1 is the last character). A byte that does not
// start a valid sequence counts as one character of its own, so no text is ever
// lost or cut inside a sequence.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data::utf8 {

// True when the whole text is well-formed UTF-8 (no overlong forms, no
// surrogates, nothing above U+10FFFF).
bool isValid(std::string_view s);

// Number of characters.
size_t length(std::string_view s);

// Characters i to j (1-based, inclusive; negatives from the end), clamped to the
// text; empty when the range is empty.
std::string sub(std::string_view s, long long i, long long j = -1);

// The i-th character (1-based; negatives from the end), "" outside the text.
std::string charAt(std::string_view s, long long i);

// Every character as its own string, in order.
std::vector<std::string> chars(std::string_view s);

// Byte length of the character that starts at s[pos] (1 for an invalid byte).
size_t charLength(std::string_view s, size_t pos);

// Code points; an invalid byte gives U+FFFD.
std::u32string decode(std::string_view s);
std::string encode(char32_t cp);
std::string encode(const std::u32string& cps);

// Case mapping with Russian rules (а–я and ё included); an invalid byte gives U+FFFD.
std::string upper(std::string_view s);
std::string lower(std::string_view s);

// Categories of the first character of ch (false for an empty text).
bool isLetter(std::string_view ch);
bool isUpper(std::string_view ch);
bool isLower(std::string_view ch);
bool isDigit(std::string_view ch);  // decimal digits of any script
bool isPunct(std::string_view ch);  // punctuation or symbol, so ASCII agrees with ispunct
bool isSpace(std::string_view ch);

}  // namespace engine::data::utf8
