/*
 * Turns raw packet numbers into client values: game modes, coordinates, angles, and section
 * updates into block changes at world positions. The functions keep no state of their own, and
 * numbers outside a target range are clamped, saturated or answered with nullopt.
 */
#include "calyra-client/handlers.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace calyra_client::handlers {

std::optional<std::uint8_t> game_mode_from_param(float param) {
    // Converting NaN or an out-of-range float to uint8_t is undefined, so both are dealt with
    // first: 300 becomes 255 and is refused below, while 3.9 truncates to 3.
    const float clamped = std::isnan(param) ? 0.0f : std::clamp(param, 0.0f, 255.0f);
    const auto mode = static_cast<std::uint8_t>(clamped);
    if (mode >= 4) return std::nullopt;
    return mode;
}

namespace {

std::int64_t saturating_round(double v) {
    if (std::isnan(v)) return 0;
    const double r = std::round(v);
    // As a double this literal is 2^63, one past the largest int64_t, so >= keeps the cast below
    // in range.
    if (r >= 9223372036854775807.0) return std::numeric_limits<std::int64_t>::max();
    if (r <= -9223372036854775808.0) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(r);
}

}  // namespace

double relative_coordinate(double base, std::int16_t delta) {
    if (delta == 0) return base;
    std::int64_t units = 0;
    // Base 1.0 and delta 2048 give 4096 + 2048 = 6144 units, which is 1.5. On overflow units holds
    // a wrapped value and is replaced by the limit on the delta's side.
    if (__builtin_add_overflow(saturating_round(base * 4096.0), std::int64_t{delta}, &units))
        units = delta > 0 ? std::numeric_limits<std::int64_t>::max()
                          : std::numeric_limits<std::int64_t>::min();
    return static_cast<double>(units) / 4096.0;
}

float rotation_from_byte(std::int8_t b) {
    return static_cast<float>(b) * 360.0f / 256.0f;
}

float pitch_from_byte(std::int8_t b) {
    return std::clamp(rotation_from_byte(b), -90.0f, 90.0f);
}

void queue_section_changes(
    const calyra_protocol::packets::game::ChunkSectionPos& section,
    std::span<const calyra_protocol::packets::game::BlockStateWithPosition> states,
    std::vector<BlockChange>& queue) {
    queue.reserve(queue.size() + states.size());
    // Packed section coordinates hold 22 and 20 bits, so times 16 stays in range.
    for (const auto& e : states)
        queue.push_back(
            {{section.x * 16 + e.pos.x, section.y * 16 + e.pos.y, section.z * 16 + e.pos.z},
             e.state});
}

}  // namespace calyra_client::handlers
