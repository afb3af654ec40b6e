#pragma once
// AES-128 in CFB-8 mode over one direction of a connection's byte stream.
// The state carries over from call to call, so bytes must pass through it
// in stream order; each direction has its own.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace calyra_protocol {

class Aes128Cfb8 {
public:
    enum class Direction : std::uint8_t { Encrypt, Decrypt };

    // Who decrypts, fastest first. Decryption needs no earlier plaintext,
    // so with the processor's AES instructions a whole read is decrypted at
    // once, many blocks in flight: `Vaes` four blocks to an instruction
    // (VAES with AVX-512), `Vaes256` two (VAES on 256-bit registers, which
    // many processors have without AVX-512), `AesNi` one; OpenSSL's CFB8
    // goes one block per byte, one after the other. Encryption is serial by
    // nature and always OpenSSL's. A processor that runs an engine runs
    // every one after it.
    enum class Engine : std::uint8_t { Vaes, Vaes256, AesNi, OpenSsl };

    // The fastest engine this processor has.
    [[nodiscard]] static Engine best_engine() noexcept;

    // Key and initialisation vector are both the 16-byte shared secret.
    Aes128Cfb8(std::span<const std::uint8_t, 16> secret, Direction direction,
               Engine engine = best_engine())
        : Aes128Cfb8(secret, secret, direction, engine) {}
    // Asking for an engine the processor lacks gives the fastest it has.
    Aes128Cfb8(std::span<const std::uint8_t, 16> key, std::span<const std::uint8_t, 16> iv,
               Direction direction, Engine engine = best_engine());
    ~Aes128Cfb8();
    Aes128Cfb8(Aes128Cfb8&&) noexcept;
    Aes128Cfb8& operator=(Aes128Cfb8&&) noexcept;

    void apply(std::span<std::uint8_t> bytes);

    // The engine this state runs on.
    [[nodiscard]] Engine engine() const noexcept;

    // A short name for logs and measurements: "vaes", "vaes-256", "aes-ni",
    // "openssl".
    [[nodiscard]] static std::string_view name(Engine engine) noexcept;

private:
    struct Ctx;
    std::unique_ptr<Ctx> ctx_;
};

}  // namespace calyra_protocol
