/*
 * Decodes Base64 text, tests whether 32 bytes encode a curve point, verifies Ed25519 signatures
 * and computes BLAKE2b-512 digests. The point test does its own field arithmetic on OpenSSL big
 * numbers, while verification and hashing go through OpenSSL's EVP interface. The public functions
 * share no state and do not call each other, so ed25519_verify gives no separate answer about the
 * key. The decoder and the two Ed25519 functions report failure as nullopt or false, without a
 * reason.
 */
#include "quenk-core/crypto.hpp"

#include "platform/base/text.hpp"

#include <openssl/bn.h>
#include <openssl/evp.h>

#include <memory>

namespace quenk_core::crypto {
namespace {

// Gives the 6-bit value of a digit, so 'a' is 26 and '9' is 61. '=' yields -1 like any foreign
// character, so padding has to be handled before the call.
int base64_digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

struct BnFree {
    void operator()(BIGNUM* b) const { BN_free(b); }
};
struct CtxFree {
    void operator()(BN_CTX* c) const { BN_CTX_free(c); }
};
using Bn = std::unique_ptr<BIGNUM, BnFree>;

// A new number is zero; the pointer is null when the allocation failed.
Bn bn() {
    return Bn(BN_new());
}

}  // namespace

// Four digits make 24 bits, cut into three bytes, or fewer under padding: "TWE=" gives the two
// bytes "Ma". Empty text decodes to an empty vector, not to nullopt.
std::optional<Bytes> decode_base64(std::string_view text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4) {
        bool last = i + 4 == text.size();
        int pad = 0;
        std::uint32_t group = 0;
        for (std::size_t j = 0; j < 4; ++j) {
            char c = text[i + j];
            int d;
            // Padding may only fill the last two places of the final group; elsewhere '=' falls
            // through to base64_digit and is refused.
            if (c == '=' && last && j >= 2) {
                ++pad;
                d = 0;
            } else {
                if (pad > 0) return std::nullopt;  // data after padding
                d = base64_digit(c);
                if (d < 0) return std::nullopt;
            }
            group = group << 6 | static_cast<std::uint32_t>(d);
        }
        out.push_back(static_cast<std::uint8_t>(group >> 16));
        if (pad < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
        if (pad < 1) out.push_back(static_cast<std::uint8_t>(group));
    }
    return out;
}

bool ed25519_point_valid(std::span<const std::uint8_t, 32> key) {
    // Decoding per RFC 8032 5.1.3: y little-endian with the sign of x in the
    // top bit; x^2 = (y^2 - 1) / (d y^2 + 1) must have a square root mod p.
    std::array<std::uint8_t, 32> le{};
    std::copy(key.begin(), key.end(), le.begin());
    bool x_sign = (le[31] & 0x80) != 0;
    // The sign bit is not part of y and has to go before the bytes are read as a number.
    le[31] &= 0x7f;

    std::unique_ptr<BN_CTX, CtxFree> ctx(BN_CTX_new());
    Bn p = bn(), y = bn(), d = bn(), u = bn(), v = bn(), x2 = bn(), e = bn(), r = bn(), one = bn(),
       tmp = bn();
    if (!ctx || !p || !y || !d || !u || !v || !x2 || !e || !r || !one || !tmp) return false;
    BIGNUM* pp = p.get();
    // p starts at zero, so setting bit 255 and subtracting 19 gives the field prime 2^255 - 19.
    BN_set_bit(pp, 255);
    BN_sub_word(pp, 19);
    if (!BN_lebin2bn(le.data(), 32, y.get())) return false;
    // Refusing y >= p leaves one accepted encoding per coordinate.
    if (BN_cmp(y.get(), pp) >= 0) return false;
    BN_one(one.get());

    // d = -121665 / 121666 mod p
    Bn num = bn(), den = bn();
    BN_set_word(num.get(), 121665);
    // p - 121665 stands for -121665, which keeps the operand non-negative.
    BN_sub(num.get(), pp, num.get());
    BN_set_word(den.get(), 121666);
    if (!BN_mod_inverse(den.get(), den.get(), pp, ctx.get())) return false;
    BN_mod_mul(d.get(), num.get(), den.get(), pp, ctx.get());

    BN_mod_sqr(tmp.get(), y.get(), pp, ctx.get());             // y^2
    BN_mod_sub(u.get(), tmp.get(), one.get(), pp, ctx.get());  // y^2 - 1
    BN_mod_mul(v.get(), d.get(), tmp.get(), pp, ctx.get());
    BN_mod_add(v.get(), v.get(), one.get(), pp, ctx.get());  // d y^2 + 1
    // Division is multiplication by the inverse. d y^2 + 1 is never zero on this curve, so null
    // here means that OpenSSL failed.
    if (!BN_mod_inverse(v.get(), v.get(), pp, ctx.get())) return false;
    BN_mod_mul(x2.get(), u.get(), v.get(), pp, ctx.get());

    // x = 0 has no negative twin, so a set sign bit is invalid. This must come before Euler's
    // criterion, which would give 0, not 1.
    if (BN_is_zero(x2.get())) return !x_sign;
    // Euler's criterion: x2^((p-1)/2) == 1 for a square.
    BN_sub(e.get(), pp, one.get());
    BN_rshift1(e.get(), e.get());
    BN_mod_exp(r.get(), x2.get(), e.get(), pp, ctx.get());
    return BN_is_one(r.get());
}

bool ed25519_verify(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t, 64> signature) {
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, key.data(), key.size()),
        &EVP_PKEY_free);
    if (!pkey) return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The digest argument stays null because Ed25519 does its own hashing.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1)
        return false;
    // The result can be 0 or negative on failure, hence the comparison with 1.
    return EVP_DigestVerify(ctx.get(), signature.data(), signature.size(), message.data(),
                            message.size()) == 1;
}

std::array<std::uint8_t, 64> blake2b_512(std::span<const std::uint8_t> data) {
    std::array<std::uint8_t, 64> out{};
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_blake2b512(), nullptr);
    return out;
}

}  // namespace quenk_core::crypto
