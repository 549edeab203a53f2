/*
 * Hashes bytes with OpenSSL and writes the digest as text. Both public functions feed a Digest,
 * whose ok flag remembers the first failure, so one look at hex() is enough.
 */
#include "engine/data/Md5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <memory>

namespace engine::data {
namespace {

struct Digest {
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
    // Needs ctx to be declared first, since members are initialised in that order.
    bool ok = ctx && EVP_DigestInit_ex(ctx.get(), EVP_md5(), nullptr) == 1;

    void update(const void* data, size_t n) {
        if (ok) ok = EVP_DigestUpdate(ctx.get(), data, n) == 1;
    }
    std::optional<std::string> hex() {
        unsigned char md[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        // Finalising ends the digest, so hex() comes once, after the last update.
        if (!ok || EVP_DigestFinal_ex(ctx.get(), md, &len) != 1) return std::nullopt;
        static const char digits[] = "0123456789abcdef";
        std::string out;
        for (unsigned i = 0; i < len; ++i) {
            // High half first: 0xAF gives "a", then "f".
            out += digits[md[i] >> 4];
            out += digits[md[i] & 15];
        }
        return out;
    }
};

}  // namespace

std::string md5Hex(std::string_view bytes) {
    Digest d;
    d.update(bytes.data(), bytes.size());
    return d.hex().value_or("");
}

std::optional<std::string> md5FileHex(const std::string& path) {
    std::unique_ptr<FILE, decltype(&std::fclose)> f(std::fopen(path.c_str(), "rb"), &std::fclose);
    if (!f) return std::nullopt;
    Digest d;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) d.update(buf, n);
    // fread answers 0 both at the end and on an error; ferror tells them apart, so a partly read
    // file yields no digest.
    if (std::ferror(f.get())) return std::nullopt;
    return d.hex();
}

}  // namespace engine::data
