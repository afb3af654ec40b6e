/*
 * Derives the account id for offline play and prepares the client's half of the login key
 * exchange, using OpenSSL throughout. The exchange parses the server's public key, draws a random
 * secret, then encrypts first the secret and then the server's challenge with that key. The first
 * step to fail ends it and is returned as a Step, which display() turns into text.
 */
#include "calyra-client/crypto.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

namespace calyra_client::crypto {

calyra_buf::Uuid offline_uuid(std::string_view name) {
    const std::string input = fmt::format("OfflinePlayer:{}", name);
    calyra_buf::Uuid u;
    unsigned int len = 0;
    EVP_Digest(input.data(), input.size(), u.bytes.data(), &len, EVP_md5(), nullptr);
    // The low four bits of the hash byte stay and the high four become version 3: 0xAB turns into
    // 0x3B. Byte 8 keeps six bits and gets the variant bits 10, so 0xFF turns into 0xBF.
    u.bytes[6] = static_cast<std::uint8_t>((u.bytes[6] & 0x0F) | 0x30);
    u.bytes[8] = static_cast<std::uint8_t>((u.bytes[8] & 0x3F) | 0x80);
    return u;
}

namespace {

struct PkeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CtxFree {
    void operator()(EVP_PKEY_CTX* c) const { EVP_PKEY_CTX_free(c); }
};

using Step = KeyExchangeError::Step;

tl::unexpected<KeyExchangeError> failed(Step step) {
    return tl::unexpected(KeyExchangeError{step});
}

tl::expected<std::vector<std::uint8_t>, KeyExchangeError> rsa_encrypt(
    EVP_PKEY* key, std::span<const std::uint8_t> in) {
    std::unique_ptr<EVP_PKEY_CTX, CtxFree> ctx(EVP_PKEY_CTX_new(key, nullptr));
    if (!ctx || EVP_PKEY_encrypt_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) <= 0)
        return failed(Step::EncryptSetup);
    std::size_t out_len = 0;
    // With a null output this call only reports the largest size needed; the second call encrypts
    // and sets the real length, to which the buffer is then cut.
    if (EVP_PKEY_encrypt(ctx.get(), nullptr, &out_len, in.data(), in.size()) <= 0)
        return failed(Step::Encrypt);
    std::vector<std::uint8_t> out(out_len);
    if (EVP_PKEY_encrypt(ctx.get(), out.data(), &out_len, in.data(), in.size()) <= 0)
        return failed(Step::Encrypt);
    out.resize(out_len);
    return out;
}

}  // namespace

std::string KeyExchangeError::display() const {
    switch (step) {
        case Step::ReadKey:
            return "sunucunun açık anahtarı okunamadı";
        case Step::Random:
            return "rastgele anahtar üretilemedi";
        case Step::EncryptSetup:
            return "sunucunun anahtarıyla şifreleme başlatılamadı";
        case Step::Encrypt:
            break;
    }
    return "sunucunun anahtarıyla şifrelenemedi";
}

tl::expected<KeyExchange, KeyExchangeError> make_key_exchange(
    std::span<const std::uint8_t> public_key, std::span<const std::uint8_t> challenge) {
    // d2i_PUBKEY advances the pointer it is given, so it gets a local copy.
    const unsigned char* p = public_key.data();
    std::unique_ptr<EVP_PKEY, PkeyFree> key(
        d2i_PUBKEY(nullptr, &p, static_cast<long>(public_key.size())));
    if (!key || EVP_PKEY_base_id(key.get()) != EVP_PKEY_RSA) return failed(Step::ReadKey);
    KeyExchange k;
    if (RAND_bytes(k.secret.data(), static_cast<int>(k.secret.size())) != 1)
        return failed(Step::Random);
    auto secret = rsa_encrypt(key.get(), k.secret);
    if (!secret) return tl::unexpected(secret.error());
    // PKCS#1 v1.5 padding takes at least 11 bytes, so a 1024-bit key accepts a challenge of up to
    // 117 bytes; a longer one fails with Step::Encrypt.
    auto answer = rsa_encrypt(key.get(), challenge);
    if (!answer) return tl::unexpected(answer.error());
    k.encrypted_secret = std::move(*secret);
    k.encrypted_challenge = std::move(*answer);
    return k;
}

}  // namespace calyra_client::crypto
