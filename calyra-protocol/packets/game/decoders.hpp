#pragma once
// The game decoder's table, built in four parts so that no one translation
// unit instantiates every record's reader.

#include "calyra-protocol/packets/decode.hpp"
#include "calyra-protocol/packets/game/packet.hpp"

namespace calyra_protocol::packets::game {

using GameDecodeFn = DecodeFn<GameClientboundPacket>;

inline constexpr std::size_t kDecoderPartSize = 36;
inline constexpr std::size_t kDecoderParts = 4;
static_assert(kDecoderPartSize * kDecoderParts >= kGamePacketCount);

template <std::size_t Part>
constexpr std::size_t part_size() {
    const std::size_t first = Part * kDecoderPartSize;
    return std::min(kDecoderPartSize, kGamePacketCount - first);
}

template <std::size_t Part>
using DecoderPart = std::array<GameDecodeFn, part_size<Part>()>;

template <std::size_t Part>
constexpr DecoderPart<Part> make_decoder_part() {
    return decoder_table<GameClientboundPacket, Part * kDecoderPartSize, kPacketNames>(
        std::make_index_sequence<part_size<Part>()>{});
}

extern const DecoderPart<0> kDecoders0;
extern const DecoderPart<1> kDecoders1;
extern const DecoderPart<2> kDecoders2;
extern const DecoderPart<3> kDecoders3;

}  // namespace calyra_protocol::packets::game
