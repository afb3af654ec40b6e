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

}  // namespace calyra_protocol::serverbound::game::detail
