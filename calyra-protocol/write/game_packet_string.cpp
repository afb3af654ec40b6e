/*
 * Describes a game packet by passing it to one of three functions, each covering a range of
 * positions in the union, and cuts the packet's text to a byte limit.
 */
#include "calyra-protocol/serverbound/body.hpp"
#include "calyra-protocol/serverbound/game.hpp"
#include "calyra-protocol/write/encode.hpp"

namespace calyra_protocol {

namespace serverbound::game {

namespace detail {
calyra_core::SinkResult describe_range_0(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet);
calyra_core::SinkResult describe_range_1(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet);
calyra_core::SinkResult describe_range_2(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet);
}  // namespace detail

calyra_core::SinkResult GameServerboundPacket::describe(calyra_core::Formatter& f) const {
    // The variant's index serves as the id. The splits must ascend, and each is the first id of
    // the next range, so an id equal to kBodySplit1 goes to describe_range_1.
    const std::size_t id = value.index();
    if (id < detail::kBodySplit1) return detail::describe_range_0(f, *this);
    if (id < detail::kBodySplit2) return detail::describe_range_1(f, *this);
    return detail::describe_range_2(f, *this);
}

}  // namespace serverbound::game

std::string game_packet_string(const serverbound::game::GameServerboundPacket& packet,
                               std::size_t max_bytes) {
    return calyra_core::bounded_description(packet, max_bytes);
}

}  // namespace calyra_protocol
