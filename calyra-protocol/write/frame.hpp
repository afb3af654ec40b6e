#pragma once
// The write side of the frame layer: optional compression, the length
// prefix, then encryption of the whole frame.

#include "calyra-protocol/cipher.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace calyra_protocol {

// Below the threshold: VarInt 0 and the bytes; else VarInt length and the
// zlib stream (level 6, 32 KiB window, memory level 8, default strategy).
std::vector<std::uint8_t> deflate_body(std::span<const std::uint8_t> packet,
                                       std::uint32_t threshold);

// The frame of one packet, encrypted when a cipher is given; the cipher
// advances, so frames must be sent in the order built.
std::vector<std::uint8_t> build_frame(std::span<const std::uint8_t> packet,
                                      std::optional<std::uint32_t> threshold, Aes128Cfb8* encrypt);

}  // namespace calyra_protocol
