#pragma once
// An Ed25519 key pair made for one test, to sign content lists.

#include "platform/base/text.hpp"
#include "quenk-core/crypto.hpp"

#include <openssl/evp.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

namespace quenk_test {

struct Ed25519KeyPair {
    std::array<std::uint8_t, 32> pub{};
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};

    Ed25519KeyPair() {
        EVP_PKEY* raw = nullptr;
        std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
            EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr), &EVP_PKEY_CTX_free);
        EVP_PKEY_keygen_init(ctx.get());
        EVP_PKEY_keygen(ctx.get(), &raw);
        key.reset(raw);
        std::size_t len = pub.size();
        EVP_PKEY_get_raw_public_key(raw, pub.data(), &len);
    }

    std::array<std::uint8_t, 64> sign(std::span<const std::uint8_t> msg) const {
        std::array<std::uint8_t, 64> sig{};
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(),
                                                                    &EVP_MD_CTX_free);
        EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get());
        std::size_t len = sig.size();
        EVP_DigestSign(ctx.get(), sig.data(), &len, msg.data(), msg.size());
        return sig;
    }

    std::string key_hex() const { return platform::text::hex(pub) + "\r\n"; }
    std::string sign_hex(std::string_view text) const {
        return platform::text::hex(sign(quenk_core::crypto::as_bytes(text)));
    }
};

}  // namespace quenk_test
