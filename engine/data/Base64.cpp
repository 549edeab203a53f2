#include "engine/data/Base64.h"

#include <openssl/evp.h>

namespace engine::data {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

bool isDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

}  // namespace

std::string base64Encode(std::string_view bytes) {
    if (bytes.empty()) return {};
    std::string out((bytes.size() + 2) / 3 * 4 + 1, '\0');  // the encoder adds a NUL
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return out;
}

// OpenSSL's block decoder wants whole groups of four and no white space, and it
// accepts what this decoder refuses, so the text is checked and tidied first.
std::string base64Decode(std::string_view text) {
    std::string digits;
    digits.reserve(text.size() + 3);
    size_t padding = 0;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        if (padding > 0 || !isDigit(c)) return {};  // data after "=" or a foreign character
        digits += c;
    }
    if (padding > 2 || digits.size() % 4 == 1) return {};
    if (padding > 0 && (digits.size() + padding) % 4 != 0) return {};
    if (digits.empty()) return {};
    const size_t pad = (4 - digits.size() % 4) % 4;
    digits.append(pad, '=');
    std::string out(digits.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(digits.data()), static_cast<int>(digits.size()));
    if (n < 0) return {};
    out.resize(static_cast<size_t>(n) - pad);  // the block decoder counts padding as zero bytes
    return out;
}

}  // namespace engine::data
