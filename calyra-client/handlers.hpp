#pragma once
// The arithmetic of the play handlers that takes the server's numbers apart.

#include <cstdint>
#include <optional>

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

}  // namespace calyra_client::handlers
