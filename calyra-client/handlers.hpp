#pragma once
// The arithmetic of the play handlers that takes the server's numbers apart.

#include "blocks/block_state.hpp"
#include "calyra-core/position.hpp"
#include "calyra-protocol/packets/game/world.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace calyra_client::handlers {

// The game-mode number a change-game-mode event carries in its float:
// clamped to 0..255, truncated, NaN as 0; none when it names no mode.
std::optional<std::uint8_t> game_mode_from_param(float param);

// A relative move's new coordinate from the kept base and a delta in
// 1/4096 block; a zero delta keeps the base exactly.
double relative_coordinate(double base, std::int16_t delta);

// A rotation byte (1/256 of a turn, signed) in degrees.
float rotation_from_byte(std::int8_t b);
// The pitch of a rotation byte, clamped to -90..90.
float pitch_from_byte(std::int8_t b);

// A server block change waiting for the next game tick to reach the world.
using BlockChange = std::pair<calyra_core::BlockPos, blocks::BlockState>;

// Appends a section update's changes, in packet order, at their world
// positions.
void queue_section_changes(
    const calyra_protocol::packets::game::ChunkSectionPos& section,
    std::span<const calyra_protocol::packets::game::BlockStateWithPosition> states,
    std::vector<BlockChange>& queue);

}  // namespace calyra_client::handlers
