#include "calyra-protocol/cipher.hpp"

#include <openssl/evp.h>

#include <climits>
#include <cstdlib>

namespace calyra_protocol {

struct Aes128Cfb8::Ctx {
    EVP_CIPHER_CTX* ctx = nullptr;
    ~Ctx() { EVP_CIPHER_CTX_free(ctx); }
};

Aes128Cfb8::Aes128Cfb8(std::span<const std::uint8_t, 16> key, std::span<const std::uint8_t, 16> iv,
                       Direction direction)
    : ctx_(std::make_unique<Ctx>()) {
    ctx_->ctx = EVP_CIPHER_CTX_new();
    const int enc = direction == Direction::Encrypt ? 1 : 0;
    // Only allocation failure can make these fail; a connection without its
    // cipher would send or read garbage, so that is fatal.
    if (ctx_->ctx == nullptr ||
        EVP_CipherInit_ex(ctx_->ctx, EVP_aes_128_cfb8(), nullptr, key.data(), iv.data(), enc) != 1)
        std::abort();
}

Aes128Cfb8::~Aes128Cfb8() = default;
Aes128Cfb8::Aes128Cfb8(Aes128Cfb8&&) noexcept = default;
Aes128Cfb8& Aes128Cfb8::operator=(Aes128Cfb8&&) noexcept = default;

void Aes128Cfb8::apply(std::span<std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = std::min<std::size_t>(bytes.size() - done, INT_MAX / 2);
        int out = 0;
        EVP_CipherUpdate(ctx_->ctx, bytes.data() + done, &out, bytes.data() + done,
                         static_cast<int>(n));
        done += n;
    }
}

}  // namespace calyra_protocol
