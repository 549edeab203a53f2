/*
 * Compiles a text pattern into a flat list of items and matches it against bytes by recursive
 * backtracking. find, matchAll and gsub compile the pattern before looking at the text, so a
 * malformed one throws even when nothing could match. find moves the start along by itself, while
 * matchAll and gsub share walk, which hands out matches and the gaps between them in text order. A
 * Matcher holds only the captures of its latest attempt, so makeMatch copies them before the next
 * one. The matcher relies on compile for balanced captures and valid back references and does not
 * test them again.
 */
#include "engine/data/Pattern.h"

#include <bitset>

#include "engine/core/Error.h"

namespace engine::data {
namespace {

using ByteSet = std::bitset<256>;

// Also the size of the Matcher's capture arrays: compile refuses a further "(", so step can write
// to them without a bounds check.
constexpr int kMaxCaptures = 32;
// Each level of step moves at least one item on, so the depth grows with the pattern's length and
// not with the text's.
constexpr int kMaxDepth = 5000;

[[noreturn]] void fail(const std::string& why) { throw Error(why); }

// Folds cls to lower case to choose the test, then inverts the answer for an upper-case letter:
// 'D' with '7' finds a digit and so answers false. Bytes from 128 up are in no lower-case class
// and therefore in every complement.
bool classHas(char cls, unsigned char c) {
    bool lower = c >= 'a' && c <= 'z', upper = c >= 'A' && c <= 'Z', digit = c >= '0' && c <= '9';
    bool control = c < 32 || c == 127, printable = c > 32 && c < 127;
    bool r;
    switch (cls | 0x20) {
        case 'a': r = lower || upper; break;
        case 'c': r = control; break;
        case 'd': r = digit; break;
        case 'g': r = printable; break;
        case 'l': r = lower; break;
        case 'p': r = printable && !lower && !upper && !digit; break;
        case 's': r = c == ' ' || (c >= '\t' && c <= '\r'); break;
        case 'u': r = upper; break;
        case 'w': r = lower || upper || digit; break;
        case 'x': r = digit || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); break;
        // Returns at once, so the inversion below applies to class letters only.
        default: return cls == static_cast<char>(c);  // "%" before anything else: that character
    }
    return (cls >= 'A' && cls <= 'Z') ? !r : r;
}

// Decides whether "%" plus c is a class or a literal. The letters must stay the same as in
// classHas: one added only there would still be read as a literal.
bool isClassLetter(char c) {
    switch (c | 0x20) {
        case 'a': case 'c': case 'd': case 'g': case 'l': case 'p': case 's': case 'u': case 'w': case 'x':
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        default: return false;
    }
}

// Asks classHas about all 256 bytes once, at compile time, so that matching costs one bit test per
// byte.
ByteSet classSet(char cls) {
    ByteSet s;
    for (int c = 0; c < 256; ++c) s[c] = classHas(cls, static_cast<unsigned char>(c));
    return s;
}

// A pattern compiled to a flat list of items, matched by backtracking.
struct Item {
    // The defaults describe one plain byte, so compile only has to fill in the set for it. Only
    // Single items ever get a repetition.
    enum Kind { Single, Open, Close, Position, BackRef, Balance, Frontier, End } kind = Single;
    enum Rep { One, Star, Plus, Lazy, Optional } rep = One;
    ByteSet set;  // Single, Frontier
    int index = 0;          // BackRef: capture number from 0
    // The opening and the closing byte of "%b"; they may be equal.
    unsigned char a = 0, b = 0;  // Balance
};

struct Compiled {
    bool anchored = false;
    std::vector<Item> items;
    // Captures are numbered by their opening parenthesis, the same order in which the Matcher
    // fills its arrays.
    int captures = 0;
};

// Parses "[...]" starting at p (on "["); answers the set and moves p past "]".
ByteSet parseSet(std::string_view pat, size_t& p) {
    size_t i = p + 1;
    bool negate = false;
    if (i < pat.size() && pat[i] == '^') {
        negate = true;
        ++i;
    }
    ByteSet s;
    bool first = true;  // a "]" right after "[" or "[^" is a member
    for (;;) {
        if (i >= pat.size()) fail("malformed pattern (missing ']')");
        char c = pat[i];
        // The first flag makes "[]]" a set holding "]"; a later "]" ends the set.
        if (c == ']' && !first) break;
        first = false;
        if (c == '%') {
            if (i + 1 >= pat.size()) fail("malformed pattern (missing ']')");
            char e = pat[i + 1];
            // An escaped member is complete in itself and never starts a range: "[%a-z]" holds the
            // letters, "-" and "z".
            if (isClassLetter(e))
                s |= classSet(e);
            else
                s[static_cast<unsigned char>(e)] = true;
            i += 2;
        } else if (i + 2 < pat.size() && pat[i + 1] == '-' && pat[i + 2] != ']') {
            // A "-" just before the closing "]" does not get here, so "[a-]" holds "a" and "-". A
            // reversed range such as "z-a" adds nothing.
            auto lo = static_cast<unsigned char>(c), hi = static_cast<unsigned char>(pat[i + 2]);
            // k is an int because an unsigned char would wrap from 255 to 0 and never end the loop
            // when hi is 255.
            for (int k = lo; k <= hi; ++k) s[k] = true;
            i += 3;
        } else {
            s[static_cast<unsigned char>(c)] = true;
            ++i;
        }
    }
    p = i + 1;
    // Flipping comes last, so the complement covers everything collected, and it takes in byte 0
    // and the bytes from 128 up.
    if (negate) s.flip();
    return s;
}

// Reads the pattern once from left to right. Captures, anchors, "%b", "%f" and back references end
// their turn with continue, before the repetition check, so a "*" after ")" is an ordinary
// character.
Compiled compile(std::string_view pat) {
    Compiled out;
    size_t p = 0;
    // Only the first byte can be the anchor; elsewhere "^" falls through to the literal case.
    if (!pat.empty() && pat[0] == '^') {
        out.anchored = true;
        p = 1;
    }
    // Used as a stack: a ")" closes the innermost capture still open.
    std::vector<int> open;  // capture numbers not yet closed
    std::vector<bool> closed;
    while (p < pat.size()) {
        char c = pat[p];
        Item it;
        if (c == '(') {
            if (out.captures >= kMaxCaptures) fail("too many captures in pattern");
            if (p + 1 < pat.size() && pat[p + 1] == ')') {
                it.kind = Item::Position;
                p += 2;
            } else {
                it.kind = Item::Open;
                open.push_back(out.captures);
                ++p;
            }
            closed.push_back(false);  // a position capture cannot be repeated by %1
            out.captures++;
            out.items.push_back(it);
            continue;
        }
        if (c == ')') {
            if (open.empty()) fail("invalid pattern capture (unmatched ')')");
            closed[open.back()] = true;
            open.pop_back();
            it.kind = Item::Close;
            out.items.push_back(it);
            ++p;
            continue;
        }
        // Only a "$" at the very end is an anchor; in "a$b" it is a plain byte.
        if (c == '$' && p + 1 == pat.size()) {
            it.kind = Item::End;
            out.items.push_back(it);
            ++p;
            continue;
        }
        if (c == '%' && p + 1 < pat.size()) {
            char e = pat[p + 1];
            if (e == 'b') {
                if (p + 3 >= pat.size()) fail("malformed pattern (missing arguments to '%b')");
                it.kind = Item::Balance;
                it.a = static_cast<unsigned char>(pat[p + 2]);
                it.b = static_cast<unsigned char>(pat[p + 3]);
                out.items.push_back(it);
                p += 4;
                continue;
            }
            if (e == 'f') {
                p += 2;
                if (p >= pat.size() || pat[p] != '[') fail("missing '[' after '%f' in pattern");
                it.kind = Item::Frontier;
                it.set = parseSet(pat, p);
                out.items.push_back(it);
                continue;
            }
            if (e >= '0' && e <= '9') {
                // "%1" gives index 0, and "%0" gives -1, which is refused. A capture that is still
                // open, as in "(a%1)", is refused too, because it has no length yet.
                int k = e - '1';
                if (k < 0 || k >= out.captures || !closed[k])
                    fail(std::string("invalid capture index %") + e + " in pattern");
                it.kind = Item::BackRef;
                it.index = k;
                out.items.push_back(it);
                p += 2;
                continue;
            }
        }
        // A single-byte item, maybe followed by a repetition.
        if (c == '%') {
            // A lone "%" at the end skips the block above, which needs a byte after it, and is
            // caught here.
            if (p + 1 >= pat.size()) fail("malformed pattern (ends with '%')");
            char e = pat[p + 1];
            if (isClassLetter(e))
                it.set = classSet(e);
            else
                it.set[static_cast<unsigned char>(e)] = true;
            p += 2;
        } else if (c == '[') {
            it.set = parseSet(pat, p);
        } else if (c == '.') {
            it.set.set();
            ++p;
        } else {
            it.set[static_cast<unsigned char>(c)] = true;
            ++p;
        }
        // At most one repetition sign is taken: in "a**" the second "*" becomes a literal item of
        // its own.
        if (p < pat.size()) {
            switch (pat[p]) {
                case '*': it.rep = Item::Star; ++p; break;
                case '+': it.rep = Item::Plus; ++p; break;
                case '-': it.rep = Item::Lazy; ++p; break;
                case '?': it.rep = Item::Optional; ++p; break;
                default: break;
            }
        }
        out.items.push_back(it);
    }
    if (!open.empty()) fail("unfinished capture in pattern");
    return out;
}

// Holds a reference to the compiled pattern and a view of the text, so both must outlive it. One
// Matcher can serve many start positions, one after the other.
class Matcher {
public:
    Matcher(const Compiled& c, std::string_view text) : c_(c), s_(text) {}

    // Tries a match starting exactly at pos.
    bool at(size_t pos, size_t& end) {
        // A successful attempt leaves its captures in place, so the count has to be reset here.
        // Old array entries may stay, as only those below level_ are read.
        level_ = 0;
        depth_ = 0;
        return step(0, pos, end);
    }

    // Meaningful after at() has answered true. By then each entry holds a length or the position
    // mark, because compile refuses a pattern with an unclosed capture.
    std::vector<Capture> captures() const {
        std::vector<Capture> out;
        for (int i = 0; i < level_; ++i) {
            Capture cap;
            if (len_[i] == kPosition)
                cap.position = start_[i];
            else
                cap.text = std::string(s_.substr(start_[i], static_cast<size_t>(len_[i])));
            out.push_back(std::move(cap));
        }
        return out;
    }

private:
    // Marks kept in len_ in place of a length; being negative, they cannot be mistaken for a real
    // one.
    static constexpr long kOpen = -1, kPosition = -2;

    bool has(const Item& it, size_t pos) const {
        return pos < s_.size() && it.set[static_cast<unsigned char>(s_[pos])];
    }

    // Matches the items from i on against the text at pos. On success it sets end and leaves the
    // captures for the caller; on failure it puts the capture state back as it was, so that the
    // caller can try another way.
    bool step(size_t i, size_t pos, size_t& end) {
        if (++depth_ > kMaxDepth) fail("pattern too complex");
        // Lowers the depth on whichever return is taken.
        struct Leave {
            int& d;
            ~Leave() { --d; }
        } leave{depth_};
        // Runs of plain single items need no backtracking: walk them in a loop.
        while (i < c_.items.size() && c_.items[i].kind == Item::Single && c_.items[i].rep == Item::One) {
            if (!has(c_.items[i], pos)) return false;
            ++i;
            ++pos;
        }
        // With no items left the match ends here, wherever the text goes on; an empty pattern
        // therefore matches the empty text.
        if (i == c_.items.size()) {
            end = pos;
            return true;
        }
        const Item& it = c_.items[i];
        switch (it.kind) {
            case Item::Single: {
                // Tries with the byte first and without it second, which makes "?" greedy.
                if (it.rep == Item::Optional) return (has(it, pos) && step(i + 1, pos + 1, end)) || step(i + 1, pos, end);
                if (it.rep == Item::Lazy) {
                    // Tries the rest of the pattern before taking each further byte, so the
                    // shortest run that works wins. has() is false at the end of the text, which
                    // ends the loop.
                    for (size_t p = pos;; ++p) {
                        if (step(i + 1, p, end)) return true;
                        if (!has(it, p)) return false;
                    }
                }
                // Counts the longest run first, then gives back one byte at a time until the rest
                // fits. With "%d+5" on "1255" n is 4; k = 4 leaves no "5" to match, k = 3 does,
                // and the match ends at 4.
                size_t n = 0;
                while (has(it, pos + n)) ++n;
                size_t least = it.rep == Item::Plus ? 1 : 0;
                // The comparison comes before the decrement, so k runs from n down to least and
                // the unsigned value is never used below it. For "+" with n = 0 the body does not
                // run at all.
                for (size_t k = n + 1; k-- > least;)
                    if (step(i + 1, pos + k, end)) return true;
                return false;
            }
            case Item::Open:
            case Item::Position: {
                // Items are visited in pattern order, so the next free entry is also the capture's
                // number. It is dropped again when the rest fails.
                start_[level_] = pos;
                len_[level_] = it.kind == Item::Open ? kOpen : kPosition;
                ++level_;
                if (step(i + 1, pos, end)) return true;
                --level_;
                return false;
            }
            case Item::Close: {
                // Finds the latest capture still open. In "(a(b))" the first ")" closes entry 1;
                // the second passes over it and closes entry 0. compile has made sure that there
                // is one.
                int k = level_ - 1;
                while (k >= 0 && len_[k] != kOpen) --k;
                len_[k] = static_cast<long>(pos - start_[k]);
                if (step(i + 1, pos, end)) return true;
                // Opened again, so that an earlier repetition can give back bytes and close the
                // capture at another place.
                len_[k] = kOpen;
                return false;
            }
            case Item::BackRef: {
                // compile accepted only closed captures with text, so the length is not negative
                // here.
                std::string_view cap = s_.substr(start_[it.index], static_cast<size_t>(len_[it.index]));
                // Near the end of the text substr comes out shorter and the comparison fails.
                if (s_.substr(pos, cap.size()) != cap) return false;
                return step(i + 1, pos + cap.size(), end);
            }
            case Item::Balance: {
                // With "%b()" on "(a(b)c)d" the count goes 1, 2, 1, 0 and reaches zero at offset
                // 6, so matching goes on at 7. Only this first balanced end is tried.
                if (pos >= s_.size() || static_cast<unsigned char>(s_[pos]) != it.a) return false;
                int open = 1;
                for (size_t p = pos + 1; p < s_.size(); ++p) {
                    auto ch = static_cast<unsigned char>(s_[p]);
                    // The closing byte is tested first, so that with two equal bytes, as in
                    // "%b||", the next one closes instead of nesting.
                    if (ch == it.b) {
                        if (--open == 0) return step(i + 1, p + 1, end);
                    } else if (ch == it.a) {
                        ++open;
                    }
                }
                return false;
            }
            case Item::Frontier: {
                // Takes no bytes: it holds where the byte before is outside the set and the byte
                // here is inside. Both edges of the text count as byte 0, so "%f[%w]" can match at
                // the first byte and "%f[%W]" at the end.
                auto prev = pos == 0 ? 0 : static_cast<unsigned char>(s_[pos - 1]);
                auto cur = pos < s_.size() ? static_cast<unsigned char>(s_[pos]) : 0;
                if (it.set[prev] || !it.set[cur]) return false;
                return step(i + 1, pos, end);
            }
            case Item::End:
                if (pos != s_.size()) return false;
                return step(i + 1, pos, end);
        }
        return false;
    }

    const Compiled& c_;
    std::string_view s_;
    int level_ = 0;
    int depth_ = 0;
    size_t start_[kMaxCaptures] = {};
    long len_[kMaxCaptures] = {};
};

// Copies the matched text and the captures, so the result depends on neither the Matcher nor the
// text.
PatternMatch makeMatch(const Matcher& m, std::string_view text, size_t start, size_t end) {
    PatternMatch r;
    r.start = start;
    r.end = end;
    r.captures = m.captures();
    r.whole = std::string(text.substr(start, end - start));
    return r;
}

// Calls fn for each match from left to right, as gsub and matchAll walk them;
// fn answers whether to go on. Text between matches goes to gap.
template <typename OnMatch, typename OnGap>
void walk(std::string_view text, const Compiled& c, OnMatch onMatch, OnGap onGap) {
    Matcher m(c, text);
    size_t pos = 0;
    // Unset until the first match, so an empty match at offset 0 is accepted.
    std::optional<size_t> lastEnd;
    for (;;) {
        size_t end = 0;
        // Only an empty match can end where the last one did. For "a*" on "baac" the matches are
        // the empty text at 0, "aa", and the empty text at 4; the one at 3 is refused. Replacing
        // each with "-" gives "-b-c-".
        if (m.at(pos, end) && end != lastEnd) {
            if (!onMatch(makeMatch(m, text, pos, end))) {
                // The untouched rest goes out as one gap, so gsub keeps it when its limit is
                // reached.
                onGap(text.substr(end));
                return;
            }
            pos = end;
            lastEnd = end;
        } else if (pos < text.size()) {
            onGap(text.substr(pos, 1));
            ++pos;
        } else {
            return;
        }
        // An anchored pattern gets a single attempt, at offset 0, and what follows is passed on as
        // a gap.
        if (c.anchored) {
            onGap(text.substr(pos));
            return;
        }
    }
}

// Builds the replacement for one match. It runs per match, so a bad "%" in repl throws only once
// something has matched.
std::string expand(std::string_view repl, const PatternMatch& mt) {
    std::string out;
    for (size_t i = 0; i < repl.size(); ++i) {
        char c = repl[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (++i >= repl.size()) fail("invalid use of '%' in replacement string");
        char e = repl[i];
        if (e == '%') {
            out += '%';
        } else if (e == '0') {
            out += mt.whole;
        } else if (e >= '1' && e <= '9') {
            // values() stands in the whole match when the pattern has no captures, so "%1" then
            // means the same as "%0".
            auto values = mt.values();
            size_t k = static_cast<size_t>(e - '1');
            if (k >= values.size()) fail(std::string("invalid capture index %") + e + " in replacement string");
            const Capture& cap = values[k];
            // A position is written as its 0-based offset: "()b" on "ab" gives "1".
            out += cap.position ? std::to_string(*cap.position) : cap.text;
        } else {
            fail("invalid use of '%' in replacement string");
        }
    }
    return out;
}

template <typename Replace>
GsubResult gsubWith(std::string_view text, std::string_view pattern, size_t maxN, Replace replace) {
    Compiled c = compile(pattern);
    GsubResult r;
    // Handled apart because the limit below is checked only after a replacement, which would let
    // one through.
    if (maxN == 0) {
        r.result = std::string(text);
        return r;
    }
    walk(
        text, c,
        [&](const PatternMatch& mt) {
            r.result += replace(mt);
            return ++r.count < maxN;
        },
        [&](std::string_view gap) { r.result.append(gap); });
    return r;
}

}  // namespace

std::vector<Capture> PatternMatch::values() const {
    if (!captures.empty()) return captures;
    return {Capture{whole, std::nullopt}};
}

std::optional<PatternMatch> find(std::string_view text, std::string_view pattern, size_t init) {
    Compiled c = compile(pattern);
    // Comes after compile, so a malformed pattern throws whatever init is.
    if (init > text.size()) return std::nullopt;
    Matcher m(c, text);
    // Includes the end of the text, where an empty match is still possible.
    for (size_t pos = init; pos <= text.size(); ++pos) {
        size_t end = 0;
        if (m.at(pos, end)) return makeMatch(m, text, pos, end);
        // "^" ties the match to init, not to the start of the text.
        if (c.anchored) break;
    }
    return std::nullopt;
}

std::optional<std::vector<Capture>> match(std::string_view text, std::string_view pattern, size_t init) {
    auto m = find(text, pattern, init);
    if (!m) return std::nullopt;
    return m->values();
}

std::vector<PatternMatch> matchAll(std::string_view text, std::string_view pattern) {
    Compiled c = compile(pattern);
    std::vector<PatternMatch> out;
    walk(
        text, c,
        [&](const PatternMatch& mt) {
            out.push_back(mt);
            return true;
        },
        [](std::string_view) {});
    return out;
}

GsubResult gsub(std::string_view text, std::string_view pattern, std::string_view replacement, size_t maxN) {
    return gsubWith(text, pattern, maxN, [&](const PatternMatch& mt) { return expand(replacement, mt); });
}

GsubResult gsub(std::string_view text, std::string_view pattern, const GsubCallback& replace, size_t maxN) {
    return gsubWith(text, pattern, maxN, [&](const PatternMatch& mt) {
        // An empty callback object counts as one that answers nothing, so the matches stay
        // unchanged.
        auto r = replace ? replace(mt.values()) : std::nullopt;
        return r ? *r : mt.whole;
    });
}

std::string patternEscape(std::string_view text) {
    std::string out;
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        // Letters and digits stay bare, since "%a" would become a class; spaces, control bytes
        // below them and bytes from 128 up have no special meaning. "a.b" becomes "a%.b".
        if (u < 128 && !classHas('w', u) && u > 32) out += '%';
        out += c;
    }
    return out;
}

}  // namespace engine::data
