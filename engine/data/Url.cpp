/*
 * Turns bytes into percent-encoded text and back. The two encoders differ in the bytes they keep
 * and in the case of their digits; formBody builds on urlEscape, and urlUnescape reverses either
 * encoder.
 */
#include "engine/data/Url.h"

namespace engine::data {
namespace {

bool isAlnum(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// digits holds the sixteen hexadecimal digits and sets their case: byte 0x2F gives "%2F" or "%2f".
void appendEscaped(std::string& out, unsigned char c, const char* digits) {
    out += '%';
    out += digits[c >> 4];
    out += digits[c & 15];
}

// Answers -1 for a character that is no hexadecimal digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string urlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c) || c == '-' || c == '.' || c == '_' || c == '~')
            out += ch;
        else
            appendEscaped(out, c, "0123456789ABCDEF");
    }
    return out;
}

std::string strictEncode(std::string_view text) {
    std::string out;
    // Three bytes for each input byte is the longest possible result.
    out.reserve(text.size() * 3);
    for (char ch : text) {
        auto c = static_cast<unsigned char>(ch);
        if (isAlnum(c) || c == '_')
            out += ch;
        else
            appendEscaped(out, c, "0123456789abcdef");
    }
    return out;
}

std::string formBody(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        // After the first pair out holds at least "=", even for an empty key and value. urlEscape
        // encodes "&" and "=", so the separators stay unambiguous.
        if (!out.empty()) out += '&';
        out += urlEscape(key);
        out += '=';
        out += urlEscape(value);
    }
    return out;
}

std::string urlUnescape(std::string_view text, bool plusAsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both digits must lie inside the text: in "%4" the "%" is copied as it is.
        if (c == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi << 4 | lo);
                i += 2;
                // Skips the "+" test below, so an encoded "%2B" stays a plus even with
                // plusAsSpace.
                continue;
            }
        }
        out += plusAsSpace && c == '+' ? ' ' : c;
    }
    return out;
}

}  // namespace engine::data
