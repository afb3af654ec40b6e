#pragma once
// The body writer of a range of game packets; each body file instantiates
// one range, so the cost of the 69 records is spread over several files.

#include "calyra-protocol/serverbound/game.hpp"

#include <utility>

namespace calyra_protocol::serverbound::game::detail {

template <std::size_t Lo, std::size_t Hi>
WriteResult write_range(const GameServerboundPacket& packet, WriteBuf& buf) {
    const std::size_t id = packet.value.index();
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        WriteResult r{};
        (void)((id == Lo + I ? (r = write_record(std::get<Lo + I>(packet.value), buf), true)
                             : false) ||
               ...);
        return r;
    }
    (std::make_index_sequence<Hi - Lo>{});
}

inline constexpr std::size_t kBodySplit1 = 23;
inline constexpr std::size_t kBodySplit2 = 46;
// Each of the three ranges is written and described in two files: the
// first half in the range's own file, the second half (from here) in
// another.
inline constexpr std::size_t kBodyHalf0 = 12;
inline constexpr std::size_t kBodyHalf1 = 35;
inline constexpr std::size_t kBodyHalf2 = 58;

WriteResult write_body_3(const GameServerboundPacket& packet, WriteBuf& buf);
WriteResult write_body_4(const GameServerboundPacket& packet, WriteBuf& buf);
WriteResult write_body_5(const GameServerboundPacket& packet, WriteBuf& buf);
calyra_core::SinkResult describe_range_3(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet);
calyra_core::SinkResult describe_range_4(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet);
calyra_core::SinkResult describe_range_5(calyra_core::Formatter& f,
                                         const GameServerboundPacket& packet);

}  // namespace calyra_protocol::serverbound::game::detail
