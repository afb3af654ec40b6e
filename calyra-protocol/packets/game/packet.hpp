#pragma once
// The game state's union of packets from the server and its decoder.

#include "calyra-protocol/packets/game/chat.hpp"
#include "calyra-protocol/packets/game/entity.hpp"
#include "calyra-protocol/packets/game/inventory.hpp"
#include "calyra-protocol/packets/game/list.hpp"
#include "calyra-protocol/packets/game/misc.hpp"
#include "calyra-protocol/packets/game/player.hpp"
#include "calyra-protocol/packets/game/world.hpp"
#include "calyra-protocol/read/error.hpp"

#include <tl/expected.hpp>

#include <array>
#include <string_view>
#include <variant>

namespace calyra_protocol::packets::game {

CALYRA_UNIT_RECORD(ClientboundBundleDelimiter);
CALYRA_UNIT_RECORD(ClientboundChunkBatchStart);
CALYRA_UNIT_RECORD(ClientboundLowDiskSpaceWarning);

inline constexpr std::size_t kGamePacketCount = 141;

#define CALYRA_SNAKE_NAME(id, name, snake) snake,
#define CALYRA_CASE_NAME(id, name, snake) #name,
// The names that read errors carry, by id.
inline constexpr std::array<std::string_view, kGamePacketCount> kPacketNames{
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_SNAKE_NAME)};
// The union's case names, by id.
inline constexpr std::array<std::string_view, kGamePacketCount> kCaseNames{
    CALYRA_GAME_CLIENTBOUND_PACKETS(CALYRA_CASE_NAME)};
#undef CALYRA_SNAKE_NAME
#undef CALYRA_CASE_NAME

struct GameClientboundPacket {
    using Variant = std::variant<CALYRA_GAME_CLIENTBOUND_TYPES>;
    Variant value;

    std::uint32_t id() const { return static_cast<std::uint32_t>(value.index()); }
    std::string_view case_name() const { return kCaseNames[value.index()]; }
    bool operator==(const GameClientboundPacket&) const = default;
};
static_assert(std::variant_size_v<GameClientboundPacket::Variant> == kGamePacketCount);

// The packet of id `id` read from the body after the id.
tl::expected<GameClientboundPacket, PacketReadError> read_game_clientbound_packet(std::uint32_t id,
                                                                                  Cursor& c);

}  // namespace calyra_protocol::packets::game
