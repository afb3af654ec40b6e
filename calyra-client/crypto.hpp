#pragma once
// The offline account's identity and the login's key exchange.

#include "calyra-buf/primitives.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace calyra_client::crypto {

// MD5 of "OfflinePlayer:" + name, made a version 3 UUID.
calyra_buf::Uuid offline_uuid(std::string_view name);

struct KeyExchange {
    std::array<std::uint8_t, 16> secret{};
    std::vector<std::uint8_t> encrypted_secret;
    std::vector<std::uint8_t> encrypted_challenge;
};

// The step of the key exchange that failed.
struct KeyExchangeError {
    enum class Step { ReadKey, Random, EncryptSetup, Encrypt };
    Step step = Step::ReadKey;
    std::string display() const;
};

// A fresh secret from the system's random source, and it and the server's
// challenge encrypted with the server's DER public key (RSA, PKCS#1 v1.5).
tl::expected<KeyExchange, KeyExchangeError> make_key_exchange(
    std::span<const std::uint8_t> public_key, std::span<const std::uint8_t> challenge);

}  // namespace calyra_client::crypto
