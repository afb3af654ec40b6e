#pragma once
// Standard-alphabet base64 decoding in the two strictness levels the skin
// code needs.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace client_net {

enum class Base64Padding {
    // The length must be a multiple of four, padded with '=' as needed.
    Canonical,
    // Padding may be present (in its canonical form) or left out.
    Optional,
};

std::optional<std::vector<std::uint8_t>> base64_decode(std::string_view text,
                                                       Base64Padding padding);

}  // namespace client_net
