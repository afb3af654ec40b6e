#pragma once
// Which of the game's default skins a player wears who has none of its own:
// the network side needs its arm model before any image is read, and the
// renderer draws the skin itself, so both read it from here.

#include "calyra-buf/primitives.hpp"

#include <cstdint>

namespace calyra_core {

// The slim ones first, then the same characters wide.
inline constexpr std::uint32_t default_skin_count = 18;
inline constexpr std::uint32_t slim_default_skins = 9;

// The UUID's halves XORed, folded to 32 bits, floor modulo 18.
inline std::uint32_t default_skin_of(const calyra_buf::Uuid& uuid) {
    const std::uint64_t x = uuid.most_significant() ^ uuid.least_significant();
    const auto h = static_cast<std::int32_t>(static_cast<std::uint32_t>((x >> 32) ^ x));
    const std::int32_t m = h % static_cast<std::int32_t>(default_skin_count);
    return static_cast<std::uint32_t>(m < 0 ? m + static_cast<std::int32_t>(default_skin_count)
                                            : m);
}

inline bool default_skin_is_slim(const calyra_buf::Uuid& uuid) {
    return default_skin_of(uuid) < slim_default_skins;
}

}  // namespace calyra_core
