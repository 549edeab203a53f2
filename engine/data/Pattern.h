#pragma once
// The app's text patterns: "%" escapes a special character and introduces a
// class (%a %c %d %g %l %p %s %u %w %x, upper case for the complement), "[...]"
// is a set (ranges, "^" negation, classes inside), "." any byte, "*" "+" "-"
// "?" repeat the item before them ("-" as few times as possible), "^" and "$"
// anchor at the start and the end, "( )" capture, "()" captures a position,
// "%1".."%9" repeat a capture, "%bxy" matches a balanced pair and "%f[set]" a
// frontier. Matching is byte-wise and the classes are ASCII-only.
// Positions are 0-based byte offsets; ends are exclusive.
// A malformed pattern raises engine::Error naming the fault.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::data {

struct Capture {
    std::string text;
    std::optional<size_t> position;  // set (and text empty) for a position capture "()"
};

struct PatternMatch {
    size_t start = 0;
    size_t end = 0;                 // exclusive
    std::vector<Capture> captures;  // the pattern's own captures, in order
    std::string whole;              // the matched text

    // The captures, or the whole match when the pattern has none.
    std::vector<Capture> values() const;
};

// The first match at or after init; nothing when there is none or init lies
// beyond the end of the text.
std::optional<PatternMatch> find(std::string_view text, std::string_view pattern, size_t init = 0);
// The captures of the first match (the whole match when there are none).
std::optional<std::vector<Capture>> match(std::string_view text, std::string_view pattern, size_t init = 0);
// Every match from left to right; an empty match is never taken where the
// previous match ended.
std::vector<PatternMatch> matchAll(std::string_view text, std::string_view pattern);

struct GsubResult {
    std::string result;
    size_t count = 0;
};
// The replacement text may hold "%0" (the whole match), "%1".."%9" and "%%".
GsubResult gsub(std::string_view text, std::string_view pattern, std::string_view replacement,
                size_t maxN = static_cast<size_t>(-1));
// The callback gets the values() of each match; nothing keeps the match as it was.
using GsubCallback = std::function<std::optional<std::string>(const std::vector<Capture>&)>;
GsubResult gsub(std::string_view text, std::string_view pattern, const GsubCallback& replace,
                size_t maxN = static_cast<size_t>(-1));

// The pattern that matches text literally.
std::string patternEscape(std::string_view text);

}  // namespace engine::data
