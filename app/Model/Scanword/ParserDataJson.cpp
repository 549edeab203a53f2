/*
 * Turns the JSON array of a puzzle into descriptors keyed by field name. parse reads the file
 * under a byte limit, hands the text to parseText, then adds up the picture sizes and refuses the
 * puzzle if they pass the pixel limit. parseText walks each entry in the order of
 * DataFormatFantom::fields, so a value's meaning comes from its position alone. A malformed file
 * or entry ends the work with an engine::Error, while a picture name that fails the check is only
 * flagged in its descriptor. No state is kept between calls.
 */
#include "Model/Scanword/ParserDataJson.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>

#include <stb_image.h>

#include "Model/Scanword/DataFormatFantom.h"
#include "Model/Scanword/Grid/Cells/Question.h"
#include "engine/core/Error.h"
#include "engine/data/Utf8.h"
#include "engine/display/Image.h"
#include "engine/system/Confine.h"
#include "engine/system/Files.h"

namespace app::model::ParserDataJson {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

// A whole number becomes an integer value, so 3.0 is stored as 3 while 2.5 stays a double. The
// bound lies under 2^53 (about 9.007e15), up to which a double holds whole numbers exactly, so the
// cast neither rounds nor overflows.
engine::Value numberValue(double d) {
    if (std::floor(d) == d && std::fabs(d) < 9.0e15) return engine::Value(static_cast<int64_t>(d));
    return engine::Value(d);
}

// A picture name is loaded from the puzzle folder only when it is one plain
// file name there.
bool safePictureName(const std::string& name) {
    return name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos && engine::system::isSafeRelativePath(name);
}

// The index counts from 1, because parseText raises it before the entry is looked at.
[[noreturn]] void entryError(size_t index, std::string_view field, const std::string& what) {
    throw engine::Error("data.json: entry " + std::to_string(index) + ", " + std::string(field) + ": " + what);
}

std::string cutClue(const std::string& text) {
    // Bytes bound characters from above: most clues are far below either.
    if (text.size() <= kMaxClueChars || engine::data::utf8::length(text) <= kMaxClueChars) return text;
    // One character is left for the ellipsis: a clue of 1200 characters keeps its first 999 and
    // ends up at 1000.
    return engine::data::utf8::sub(text, 1, static_cast<long long>(kMaxClueChars) - 1) + "…";
}

// The pixels the puzzle's distinct pictures would take decoded, from their
// headers. A picture that would not be decoded (missing, unreadable, past
// the engine's own bound) takes none.
int64_t picturePixels(const Result& result, engine::system::BaseDir base) {
    std::set<std::string> seen;
    int64_t total = 0;
    for (const auto& d : result.descriptors) {
        const engine::Value& q = d.get("question");
        // A refused name was stored without its folder, so it must be skipped before a path is
        // built from it.
        if (!q.isText() || d.has("pictureRefused") || !Question::looksLikePicture(q.asText())) continue;
        // A picture named by several entries is counted once.
        if (!seen.insert(q.asText()).second) continue;
        int w = 0, h = 0, n = 0;
        const std::string path = engine::system::pathForFile(q.asText(), base);
        if (!stbi_info(path.c_str(), &w, &h, &n) || w <= 0 || h <= 0 || w > engine::display::maxImageSide ||
            h > engine::display::maxImageSide)
            continue;
        // Widened before the multiplication, so the product is formed in 64 bits and not in int.
        const int64_t pixels = static_cast<int64_t>(w) * h;
        if (pixels <= engine::display::maxImagePixels) total += pixels;
    }
    return total;
}

}  // namespace

// Numbers pass through; a text is trimmed, then read as signed hexadecimal or as a decimal. " 0x1F
// " gives 31, "-0x10" gives -16, "1e3" gives 1000, while "5 6" or a blank text gives nothing.
std::optional<double> toNumber(const engine::Value& v) {
    if (v.isNumber()) return v.asNumber();
    if (!v.isText()) return std::nullopt;
    std::string s = v.asText();
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    s = s.substr(b, e - b);
    if (s.empty()) return std::nullopt;
    size_t p = 0;
    bool negative = false;
    if (s[p] == '+' || s[p] == '-') negative = s[p++] == '-';
    // The length test comes first, so s[p + 1] is read only when it exists.
    if (s.size() > p + 1 && s[p] == '0' && (s[p + 1] == 'x' || s[p + 1] == 'X')) {
        const std::string digits = s.substr(p + 2);
        if (digits.empty()) return std::nullopt;
        char* end = nullptr;
        const unsigned long long n = std::strtoull(digits.c_str(), &end, 16);
        if (*end != '\0') return std::nullopt;
        return negative ? -static_cast<double>(n) : static_cast<double>(n);
    }
    // Only digits, one point and an exponent: strtod alone would take "inf" and "nan".
    for (size_t i = p; i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-')) return std::nullopt;
    }
    char* end = nullptr;
    const double d = std::strtod(s.c_str(), &end);
    // strtod must use up the whole text: "1.2.3" stops after "1.2" and a lone "+" converts
    // nothing, so both are refused. "1e999" overflows to infinity and falls to the second test.
    if (end != s.c_str() + s.size() || !std::isfinite(d)) return std::nullopt;
    return d;
}

Result parseText(const std::string& text, const std::string& folder, const std::string& fullPath) {
    auto decoded = engine::Value::parse(text);
    if (!decoded || !decoded->isArray()) throw engine::Error("can't decoded file by path " + fullPath);

    Result result{{}, "scanword"};
    result.descriptors.reserve(decoded->size());
    size_t index = 0;
    for (const engine::Value& entry : decoded->asArray()) {
        ++index;
        if (!entry.isArray()) entryError(index, "entry", "not an array");
        CellDescriptor d = engine::Value::object();
        engine::Object& fields = d.mutObject();
        for (size_t pos = 1; pos <= DataFormatFantom::fields.size(); ++pos) {
            const std::string_view name = DataFormatFantom::fields[pos - 1];
            const engine::Value& v = entry.at(pos - 1);
            if (name == "question") {
                // This stands before the null test below, so a null clue is an error, whereas a
                // null in another position just leaves its key out.
                if (!v.isText()) entryError(index, name, std::string("a string expected, got ") + v.kindName());
                const std::string& q = v.asText();
                if (Question::looksLikePicture(q)) {
                    if (safePictureName(q)) {
                        fields.emplace(name, folder + q);
                    } else {
                        fields.emplace(name, cutClue(q));
                        fields.emplace("pictureRefused", true);
                    }
                } else {
                    fields.emplace(name, cutClue(q));
                }
                continue;
            }
            if (v.isNull()) continue;
            if (name == "arrowType") {
                // An arrowType that is no number is dropped without an error, unlike a coordinate,
                // which stops the parse.
                if (auto n = toNumber(v)) fields.emplace(name, numberValue(*n));
            } else if (name == "x" || name == "y" || name == "offsetX" || name == "offsetY") {
                auto n = toNumber(v);
                if (!n) entryError(index, name, "cannot add 1 to " + v.toString());
                // Integers are raised as integers, which keeps large values exact; INT64_MAX would
                // overflow and goes through the double instead. A stored 0 becomes 1, and the text
                // "2" becomes 3.
                if (v.isInteger() && v.asInt() < INT64_MAX) {
                    fields.emplace(name, v.asInt() + 1);
                } else {
                    fields.emplace(name, numberValue(*n + 1));
                }
            } else {
                // One entry with this field set makes the whole puzzle "fantom"; later entries do
                // not set it back.
                if (name == "answerUpper") result.type = "fantom";
                fields.emplace(name, v);
            }
        }
        result.descriptors.push_back(std::move(d));
    }
    return result;
}

Result parse(const std::string& folder, engine::system::BaseDir base) {
    const std::string fullPath = engine::system::pathForFile(folder + "data.json", base);
    // One byte over the limit is asked for, so a file that is too large can be told from one of
    // exactly the allowed size.
    auto text = engine::system::readFile(fullPath, kMaxDataJsonBytes + 1);
    if (!text || text->size() > kMaxDataJsonBytes) throw engine::Error("can't decoded file by path " + fullPath);
    // The pictures are known only once the entries are parsed, so the pixel check has to follow.
    Result result = parseText(*text, folder, fullPath);
    if (picturePixels(result, base) > kMaxPuzzlePicturePixels)
        throw engine::Error("can't decoded file by path " + fullPath);
    return result;
}

}  // namespace app::model::ParserDataJson
