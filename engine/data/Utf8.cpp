/*
 * Works on UTF-8 text by code point, with ICU for decoding, case and character classes. Every walk
 * through a text goes through decodeAt, which always moves on by at least one byte, so broken
 * input cannot stall a loop and counts one character per bad byte. Counting, slicing, splitting
 * and decoding therefore agree on where characters begin. Case mapping repairs the text first,
 * while the class tests look only at the first code point of their argument.
 */
#include "engine/data/Utf8.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

namespace engine::data::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one sequence at pos with ICU; answers its byte length and the code point,
// or length 1 and kReplacement for a byte that starts no valid sequence (ICU would
// swallow a whole broken sequence; one byte at a time keeps every later character).
size_t decodeAt(std::string_view s, size_t pos, char32_t& out) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(s.data()) + pos;
    // A sequence has at most four bytes, so a window of four is enough and keeps the length within
    // int32_t. pos must lie before the end, because U8_NEXT reads the first byte without a check.
    const auto rest = static_cast<int32_t>(std::min<size_t>(s.size() - pos, 4));
    int32_t i = 0;
    UChar32 c;
    U8_NEXT(bytes, i, rest, c);
    // ICU reports a broken sequence as a negative value. Its i is ignored here, so the next call
    // starts at the very next byte.
    if (c < 0) {
        out = kReplacement;
        return 1;
    }
    out = static_cast<char32_t>(c);
    return static_cast<size_t>(i);
}

// Byte offsets of every character start, plus the text's end.
std::vector<size_t> offsets(std::string_view s) {
    std::vector<size_t> result;
    result.reserve(s.size() + 1);
    char32_t cp;
    for (size_t pos = 0; pos < s.size(); pos += decodeAt(s, pos, cp)) result.push_back(pos);
    // The closing entry lets the end of character k be read as entry k + 1, the last character
    // included, and makes the character count the size less one.
    result.push_back(s.size());
    return result;
}

// Answers false only for empty text. A broken first byte is judged as U+FFFD.
bool firstCodePoint(std::string_view ch, UChar32& out) {
    if (ch.empty()) return false;
    char32_t cp;
    decodeAt(ch, 0, cp);
    out = static_cast<UChar32>(cp);
    return true;
}

std::string fromIcu(const icu::UnicodeString& u) {
    std::string result;
    u.toUTF8String(result);
    return result;
}

}  // namespace

bool isValid(std::string_view s) {
    char32_t cp;
    for (size_t pos = 0; pos < s.size();) {
        const size_t n = decodeAt(s, pos, cp);
        // A literal U+FFFD takes three bytes; a one-byte one marks a bad byte.
        if (cp == kReplacement && n == 1) return false;
        pos += n;
    }
    return true;
}

size_t length(std::string_view s) {
    size_t count = 0;
    char32_t cp;
    for (size_t pos = 0; pos < s.size(); pos += decodeAt(s, pos, cp)) ++count;
    return count;
}

// Answers 0 at or beyond the end, so a loop that steps by it has to stop there by itself.
size_t charLength(std::string_view s, size_t pos) {
    if (pos >= s.size()) return 0;
    char32_t cp;
    return decodeAt(s, pos, cp);
}

// Characters are counted from 1, both ends are included, and negative numbers count from the end.
// For a text of three two-byte letters the offsets are 0, 2, 4, 6; sub(-2, -1) becomes 2 to 3 and
// takes bytes 2 to 6, the last two letters.
std::string sub(std::string_view s, long long i, long long j) {
    const auto offs = offsets(s);
    const long long len = static_cast<long long>(offs.size()) - 1;
    if (i < 0) i = len + i + 1;
    if (j < 0) j = len + j + 1;
    // Only the outer sides are clamped, so a range wholly before or after the text ends up with i
    // > j and gives empty text. This also covers empty text, where len is 0, and keeps both
    // lookups inside offs.
    if (i < 1) i = 1;
    if (j > len) j = len;
    if (i > j) return {};
    const size_t from = offs[static_cast<size_t>(i - 1)];
    const size_t to = offs[static_cast<size_t>(j)];
    return std::string(s.substr(from, to - from));
}

// -1 is the last character; a number outside the text gives empty text.
std::string charAt(std::string_view s, long long i) {
    if (i == 0) return {};
    return sub(s, i, i);
}

std::vector<std::string> chars(std::string_view s) {
    std::vector<std::string> result;
    char32_t cp;
    for (size_t pos = 0; pos < s.size();) {
        const size_t n = decodeAt(s, pos, cp);
        // Keeps the original bytes, broken ones included, so joining the pieces gives the input
        // back; decode does not allow that.
        result.emplace_back(s.substr(pos, n));
        pos += n;
    }
    return result;
}

std::u32string decode(std::string_view s) {
    std::u32string result;
    char32_t cp;
    for (size_t pos = 0; pos < s.size();) {
        pos += decodeAt(s, pos, cp);
        result.push_back(cp);
    }
    return result;
}

std::string encode(char32_t cp) {
    std::string out;
    // Surrogates and values above 0x10FFFF have no valid UTF-8 form, so the output is valid for
    // any input.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        // The lead byte carries the top bits and each following byte six more: U+20AC becomes E2
        // 82 AC.
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
    return out;
}

std::string encode(const std::u32string& cps) {
    std::string out;
    for (char32_t cp : cps) out += encode(cp);
    return out;
}

// The text with each invalid byte already turned into U+FFFD, as decode does,
// so case mapping never passes a broken byte on.
static icu::UnicodeString toIcu(std::string_view s) {
    const std::string valid = isValid(s) ? std::string(s) : encode(decode(s));
    return icu::UnicodeString::fromUTF8(icu::StringPiece(valid.data(), static_cast<int32_t>(valid.size())));
}

// The locale is named, so the result does not depend on the system's setting. Full case mapping
// can change the length: "ß" becomes "SS".
std::string upper(std::string_view s) { return fromIcu(toIcu(s).toUpper(icu::Locale("ru"))); }

std::string lower(std::string_view s) { return fromIcu(toIcu(s).toLower(icu::Locale("ru"))); }

bool isLetter(std::string_view ch) {
    UChar32 c;
    return firstCodePoint(ch, c) && u_isalpha(c);
}

// Letters without case, such as Chinese ones, pass isLetter but neither isUpper nor isLower.
bool isUpper(std::string_view ch) {
    UChar32 c;
    return firstCodePoint(ch, c) && u_charType(c) == U_UPPERCASE_LETTER;
}

bool isLower(std::string_view ch) {
    UChar32 c;
    return firstCodePoint(ch, c) && u_charType(c) == U_LOWERCASE_LETTER;
}

// Takes the decimal digits of every script, not just "0" to "9", so a true answer does not mean
// the text can be parsed as an ASCII number.
bool isDigit(std::string_view ch) {
    UChar32 c;
    return firstCodePoint(ch, c) && u_charType(c) == U_DECIMAL_DIGIT_NUMBER;
}

// Counts symbols as well as punctuation, so "+", "$" and "^" pass. U+FFFD is a symbol too, and so
// a broken byte passes.
bool isPunct(std::string_view ch) {
    UChar32 c;
    if (!firstCodePoint(ch, c)) return false;
    switch (u_charType(c)) {
        case U_DASH_PUNCTUATION:
        case U_START_PUNCTUATION:
        case U_END_PUNCTUATION:
        case U_CONNECTOR_PUNCTUATION:
        case U_OTHER_PUNCTUATION:
        case U_INITIAL_PUNCTUATION:
        case U_FINAL_PUNCTUATION:
        case U_MATH_SYMBOL:
        case U_CURRENCY_SYMBOL:
        case U_MODIFIER_SYMBOL:
        case U_OTHER_SYMBOL:
            return true;
        default:
            return false;
    }
}

// Follows Unicode's White_Space property, which includes the no-break space U+00A0.
bool isSpace(std::string_view ch) {
    UChar32 c;
    return firstCodePoint(ch, c) && u_isUWhiteSpace(c);
}

}  // namespace engine::data::utf8
