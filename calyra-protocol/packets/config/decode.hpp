#pragma once
// The configuration decoder's table, built in two halves so that no one
// translation unit instantiates the reader of every record.

#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/decode.hpp"

namespace calyra_protocol::packets::config {

inline constexpr std::size_t kDecoderHalf = kPacketNames.size() / 2;
static_assert(kPacketNames.size() == 2 * kDecoderHalf);

using DecoderHalf = std::array<DecodeFn<ConfigClientboundPacket>, kDecoderHalf>;

template <std::size_t Half>
constexpr DecoderHalf decoder_half() {
    return decoder_table<ConfigClientboundPacket, Half * kDecoderHalf, kPacketNames>(
        std::make_index_sequence<kDecoderHalf>{});
}

extern const DecoderHalf kDecoders0;
extern const DecoderHalf kDecoders1;

}  // namespace calyra_protocol::packets::config
