#pragma once
// Signature primitives of the launcher: Base64 text, Ed25519
// verification (RFC 8032) and the digests that signed files are checked with.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenk_core::crypto {

using Bytes = std::vector<std::uint8_t>;

// Standard Base64 with padding; white space is not skipped.
std::optional<Bytes> decode_base64(std::string_view text);

// True when the 32 bytes are the compressed form of a point of the curve
// (the y coordinate below the field prime and a square root for x exists).
bool ed25519_point_valid(std::span<const std::uint8_t, 32> key);

bool ed25519_verify(std::span<const std::uint8_t, 32> key, std::span<const std::uint8_t> message,
                    std::span<const std::uint8_t, 64> signature);

std::array<std::uint8_t, 64> blake2b_512(std::span<const std::uint8_t> data);

inline std::span<const std::uint8_t> as_bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace quenk_core::crypto
