#pragma once
// Verification of minisign signatures: the public key and the signature each
// come as the Base64 form of their whole minisign file text.

#include "quenk-common/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace app_launcher {

struct MinisignKey {
    std::array<std::uint8_t, 8> id{};
    std::array<std::uint8_t, 32> key{};
};

struct MinisignSignature {
    bool prehashed = false;  // "ED": the signature is over the BLAKE2b-512 digest
    std::array<std::uint8_t, 8> key_id{};
    std::array<std::uint8_t, 64> signature{};
    std::string trusted_comment;
    std::array<std::uint8_t, 64> global_signature{};
};

// The key and the signature from the Base64 of their minisign file texts.
tl::expected<MinisignKey, quenk_common::LauncherError> read_minisign_key(
    std::string_view public_key_base64);
tl::expected<MinisignSignature, quenk_common::LauncherError> read_minisign_signature(
    std::string_view signature_base64);

// Checks `data` against the signature: the key ids must match, the Ed25519
// signature must hold over the data (or over its BLAKE2b-512 digest for a
// prehashed "ED" signature), and the global signature over the signature and
// its trusted comment. A "version:" field in the trusted comment must name
// `expected_version`. Gives the reason as an Update error on failure.
tl::expected<void, quenk_common::LauncherError> minisign_verify(const MinisignKey& key,
                                                                const MinisignSignature& signature,
                                                                std::span<const std::uint8_t> data,
                                                                std::string_view expected_version);
// The same from the Base64 texts.
tl::expected<void, quenk_common::LauncherError> minisign_verify(std::string_view public_key_base64,
                                                                std::string_view signature_base64,
                                                                std::span<const std::uint8_t> data,
                                                                std::string_view expected_version);

}  // namespace app_launcher
