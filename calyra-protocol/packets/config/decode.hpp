#pragma once
// The configuration decoder's table, built in five parts so that no one
// translation unit instantiates the reader of every record.

#include "calyra-protocol/packets/config/packets.hpp"
#include "calyra-protocol/packets/decode.hpp"

namespace calyra_protocol::packets::config {

inline constexpr std::size_t kDecoderParts = 5;
inline constexpr std::size_t kDecoderPart = kPacketNames.size() / kDecoderParts;
static_assert(kPacketNames.size() == kDecoderParts * kDecoderPart);

using DecoderPart = std::array<DecodeFn<ConfigClientboundPacket>, kDecoderPart>;

template <std::size_t Part>
constexpr DecoderPart decoder_part() {
    return decoder_table<ConfigClientboundPacket, Part * kDecoderPart, kPacketNames>(
        std::make_index_sequence<kDecoderPart>{});
}

extern const DecoderPart kDecoders0;
extern const DecoderPart kDecoders1;
extern const DecoderPart kDecoders2;
extern const DecoderPart kDecoders3;
extern const DecoderPart kDecoders4;

}  // namespace calyra_protocol::packets::config
