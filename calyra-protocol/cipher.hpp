#pragma once
// AES-128 in CFB-8 mode over one direction of a connection's byte stream.
// The state carries over from call to call, so bytes must pass through it
// in stream order; each direction has its own.

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace calyra_protocol {

class Aes128Cfb8 {
public:
    enum class Direction : std::uint8_t { Encrypt, Decrypt };

    // Key and initialisation vector are both the 16-byte shared secret.
    Aes128Cfb8(std::span<const std::uint8_t, 16> secret, Direction direction)
        : Aes128Cfb8(secret, secret, direction) {}
    Aes128Cfb8(std::span<const std::uint8_t, 16> key, std::span<const std::uint8_t, 16> iv,
               Direction direction);
    ~Aes128Cfb8();
    Aes128Cfb8(Aes128Cfb8&&) noexcept;
    Aes128Cfb8& operator=(Aes128Cfb8&&) noexcept;

    void apply(std::span<std::uint8_t> bytes);

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

}  // namespace calyra_protocol
